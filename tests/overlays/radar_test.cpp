// The immediate-GUI radar: its placement for each corner and edge, where an
// object maps on it, which icons are drawn (range, the panel's disc, per-tag
// textures, their size), heading up against north up, and the tint and turn
// not leaking into the next component's GUI pass.
#include <gtest/gtest.h>

#include "common/gui.h"
#include "overlays/overlay_fixture.h"
#include "overlays/radar_system.h"

namespace wh::test {
namespace {

class RadarTest : public OverlayTest {
  protected:
    RadarTest() {
        player = scene().CreateObject("Player");
        radar = player->AddComponent<RadarSystem>();
        radar->PositionAlignment = Alignment1::RightTop;
        radar->EnemyTag = {"Enemy", "Collectible"};
        radar->Navtexture = {"icon_enemy", "icon_collectible"};  // 32 x 32 each
    }
    SceneObject* Tagged(const std::string& tag, Vec3 at) {
        SceneObject* o = scene().CreateObject(tag);
        o->SetTag(tag);
        o->SetPosition(at);
        return o;
    }
    SceneObject* player;
    RadarSystem* radar;
};

TEST_F(RadarTest, ThePanelSitsInItsCornerOrAlongItsEdge) {
    struct Case {
        Alignment1 align;
        int w, h;
        Vec2 at;
    };
    const Case cases[] = {
        {Alignment1::LeftTop, 1280, 720, {10, 20}},     {Alignment1::RightTop, 1280, 720, {890, 20}},
        {Alignment1::LeftBot, 1280, 720, {10, 340}},    {Alignment1::RightBot, 1280, 720, {890, 340}},
        {Alignment1::MiddleTop, 1281, 720, {450, 420}}, {Alignment1::MiddleBot, 1281, 720, {450, 340}},
        {Alignment1::None, 1280, 720, {10, 20}},
    };
    radar->PositionOffset = {10, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        radar->PositionAlignment = c.align;
        radar->Layout(c.w, c.h);
        EXPECT_FLOAT_EQ(radar->inposition.x, c.at.x);
        EXPECT_FLOAT_EQ(radar->inposition.y, c.at.y);
    }
    // A value outside the list keeps the panel where it was.
    radar->PositionAlignment = static_cast<Alignment1>(7);
    radar->Layout(640, 480);
    EXPECT_FLOAT_EQ(radar->inposition.x, 10);
    EXPECT_FLOAT_EQ(radar->inposition.y, 20);
}

TEST_F(RadarTest, ObjectsMapByTheirOffsetFromThePlayerNorthUp) {
    player->SetPosition({100, 5, -40});
    engine.Start();
    Frame();  // 1280 x 720, RightTop, Size 400
    EXPECT_FLOAT_EQ(radar->inposition.x, 880);
    EXPECT_FLOAT_EQ(radar->Centre().x, 1080);
    EXPECT_FLOAT_EQ(radar->Centre().y, 200);
    const Vec2 q = radar->ConvertToNavPosition({150, 60, -20});  // 50 east, 20 north
    EXPECT_FLOAT_EQ(q.x, 1130);
    EXPECT_FLOAT_EQ(q.y, 180);
    radar->Scale = 2;
    const Vec2 half = radar->ConvertToNavPosition({150, 5, -20});
    EXPECT_FLOAT_EQ(half.x, 1105);
    EXPECT_FLOAT_EQ(half.y, 190);
}

TEST_F(RadarTest, IconsAreDrawnPerTagWithinRangeAndInsideTheDisc) {
    radar->Scale = 2;  // range 200 units, icons drawn 16 x 16
    SceneObject* near = Tagged("Enemy", {30, 0, 40});
    Tagged("Enemy", {0, 0, 201});        // out of range
    Tagged("Enemy", {120, 160, 0});      // exactly 200 away: in range
    Tagged("Collectible", {-20, 0, 0});  // its own texture
    Tagged("Untracked", {5, 0, 5});
    engine.Start();
    Frame();
    const std::vector<GuiCommand> enemies = Drawn("icon_enemy");
    ASSERT_EQ(enemies.size(), 2u);
    const Vec2 c = radar->Centre();
    EXPECT_FLOAT_EQ(enemies[0].rect.x, c.x + 15 - 8);
    EXPECT_FLOAT_EQ(enemies[0].rect.y, c.y - 20 - 8);
    EXPECT_FLOAT_EQ(enemies[0].rect.width, 16);
    EXPECT_FLOAT_EQ(enemies[0].rect.height, 16);
    EXPECT_FLOAT_EQ(enemies[1].rect.x, c.x + 60 - 8) << "the one exactly at range, 60 px east";
    ASSERT_EQ(Drawn("icon_collectible").size(), 1u);
    EXPECT_FLOAT_EQ(Drawn("icon_collectible")[0].rect.x, c.x - 10 - 8);

    // An icon must lie inside the panel's disc by half its width: at 184 px
    // from the centre (184 + 16 = Size / 2) it is left out, at 183 drawn.
    radar->Scale = 1;
    radar->Distance = 400;
    SceneObject* rim = Tagged("Collectible", {0, 0, -184});
    Frame();
    EXPECT_EQ(Drawn("icon_collectible").size(), 1u) << "the rim icon is left out";
    rim->SetPosition({0, 0, -183});
    Frame();
    EXPECT_EQ(Drawn("icon_collectible").size(), 2u);

    // Below a scale of 1 icons keep their texture size.
    radar->Scale = 0.5f;
    near->SetPosition({10, 0, 0});
    Frame();
    ASSERT_FALSE(Drawn("icon_enemy").empty());
    EXPECT_FLOAT_EQ(Drawn("icon_enemy")[0].rect.width, 32);
}

TEST_F(RadarTest, HeadingUpTurnsIconsAndBackgroundWhileNorthUpTurnsTheCompass) {
    radar->NavBG = "ring";
    radar->NavCompass = "icon_player";
    radar->Alpha = 0.8f;
    radar->ColorMult = {0.5f, 1, 1, 0.1f};
    Tagged("Enemy", {0, 0, 30});
    player->SetEulerAngles({0, 90, 0});
    engine.Start();
    for (bool headingUp : {true, false}) {
        SCOPED_TRACE(headingUp ? "heading up" : "north up");
        radar->MapRotation = headingUp;
        Frame();
        const Vec2 c = radar->Centre();
        const GuiMatrix turned = GuiMatrix::RotationAbout(headingUp ? -90.0f : 0.0f, c);
        const GuiMatrix compass = GuiMatrix::RotationAbout(headingUp ? 0.0f : 90.0f, c);
        for (const char* layer : {"icon_enemy", "ring"}) {
            ASSERT_EQ(Drawn(layer).size(), 1u) << layer;
            const GuiCommand cmd = Drawn(layer)[0];
            EXPECT_NEAR(cmd.matrix.a, turned.a, 1e-5f) << layer;
            EXPECT_NEAR(cmd.matrix.b, turned.b, 1e-5f) << layer;
            EXPECT_NEAR(cmd.matrix.tx, turned.tx, 1e-2f) << layer;
            EXPECT_NEAR(cmd.tint.r, 0.5f, 1e-6f);
            EXPECT_NEAR(cmd.tint.a, 0.8f, 1e-6f) << "Alpha replaces the tint's own alpha";
        }
        const GuiCommand rose = Drawn("icon_player").at(0);
        EXPECT_NEAR(rose.matrix.b, compass.b, 1e-5f);
        EXPECT_NEAR(rose.matrix.ty, compass.ty, 1e-2f);
        EXPECT_FLOAT_EQ(rose.rect.width, 32);
        EXPECT_FLOAT_EQ(rose.rect.x, c.x - 16);
    }
}

TEST_F(RadarTest, HiddenOrShortOfTexturesItDrawsSafelyAndTheNextPassStartsClean) {
    radar->EnemyTag = {"Enemy", "Collectible", "Extra"};  // one tag more than textures
    radar->MapRotation = true;
    player->SetEulerAngles({0, 45, 0});
    Tagged("Enemy", {5, 0, 5});
    Tagged("Extra", {5, 0, -5});
    Color seenTint;
    GuiMatrix seenMatrix;
    auto* probe = scene().CreateObject("After")->AddComponent<OverlayGuiProbe>();
    probe->draw = [&] {
        seenTint = Gui::color();
        seenMatrix = Gui::matrix();
    };
    engine.Start();
    Frame();
    EXPECT_EQ(Drawn("icon_enemy").size(), 1u);
    EXPECT_TRUE(seenMatrix.IsIdentity()) << "the next component's pass starts unrotated";
    EXPECT_FLOAT_EQ(seenTint.a, 1) << "and untinted";

    radar->Show = false;
    Frame();
    EXPECT_TRUE(Drawn("icon_enemy").empty());
}

}  // namespace
}  // namespace wh::test
