// The minimap: the registry of tracked objects (before and after the panel
// exists, removal), where icons sit on the panel, the map camera above the
// player, the compass turn and the needles, and the set-up warnings.
#include <gtest/gtest.h>

#include <cmath>

#include "common/log.h"
#include "common/render.h"
#include "common/ui.h"
#include "overlays/binnacle_script.h"
#include "overlays/compass_needle.h"
#include "overlays/overlay_fixture.h"

namespace wh::test {
namespace {

// Runs a small scene frame by frame and checks where BinnacleScript puts the icons, the map camera
// and the compass parts. The fixture makes the player, a canvas and two icon templates; a test
// adds a panel with MakePanel or tracked objects with Tracked, calls engine.Start and then Frame,
// and reads the result from BinnacleScript::radarMarkers. That list is static and shared by the
// tests, so it is emptied at both ends of the fixture's life. Expected positions and angles are
// written out per case as plain numbers.
class BinnacleTest : public OverlayTest {
  protected:
    BinnacleTest() {
        // Entries of an earlier test would count towards the list sizes checked here, so the list
        // is emptied before anything is created.
        BinnacleScript::radarMarkers.clear();
        player = scene().CreateObject("Player");
        canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        iconTemplate = MakeIcon("DefaultIcon");
        ownIcon = MakeIcon("WaterIcon");
    }
    // A derived destructor runs before its base's, so the entries go while OverlayTest is still
    // whole.
    ~BinnacleTest() override { BinnacleScript::radarMarkers.clear(); }

    // An icon template: a UI image kept off the canvas.
    Image* MakeIcon(const std::string& name) {
        // Created without a parent, so the template stays outside the canvas. The icons in the
        // list are copies of it, which the first test checks by comparing objects.
        SceneObject* o = scene().CreateObject(name);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {20, 20};
        return o->AddComponent<Image>();
    }
    // The 200 x 200 panel with its radar layer, radarRadius 20.
    BinnacleScript* MakePanel() {
        SceneObject* panel = scene().CreateObject("Minimap", canvas);
        panel->AddComponent<RectTransform>()->sizeDelta = {200, 200};
        layer = scene().CreateObject("__RadarLayer", panel);
        // A layer of zero size adds no extent of its own to the panel, so the expected offsets
        // depend on the panel's 200 units alone.
        layer->AddComponent<RectTransform>()->sizeDelta = {0, 0};
        auto* b = panel->AddComponent<BinnacleScript>();
        b->player = player;
        // The player stands in for the camera too, so the yaw a test gives the player is also the
        // camera's yaw.
        b->playerCamera = player;
        b->defaulMarkerImage = iconTemplate;
        return b;
    }
    // With a null icon the object takes the panel's defaulMarkerImage, as "Cat" does in the first
    // test; with an icon it gets a copy of that one.
    SceneObject* Tracked(const std::string& name, Vec3 at, Image* icon = nullptr) {
        SceneObject* o = scene().CreateObject(name);
        o->SetPosition(at);
        o->AddComponent<BinnacleTrackedObjectScript>()->radarMarkerImage = icon;
        return o;
    }
    // The icon's offset from the layer, as the UI lays it out.
    static Vec2 Offset(const RadarObject& r) {
        return r.icon->GetComponent<RectTransform>()->anchoredPosition;
    }

    SceneObject *player = nullptr, *canvas = nullptr, *layer = nullptr;
    Image *iconTemplate = nullptr, *ownIcon = nullptr;
};

TEST_F(BinnacleTest, TrackedObjectsJoinBeforeAndAfterThePanelAndLeaveWhenRemoved) {
    // A tracked object with its own icon starts before any panel exists.
    SceneObject* lake = Tracked("Lake", {10, 0, 0}, ownIcon);
    // Start comes before MakePanel on purpose: the lake has to register while no panel exists, and
    // its icon has to wait without a parent.
    engine.Start();
    Frame();
    ASSERT_EQ(BinnacleScript::radarMarkers.size(), 1u);
    EXPECT_EQ(BinnacleScript::radarMarkers[0].owner.get(), lake);
    EXPECT_EQ(BinnacleScript::radarMarkers[0].icon->object().parent(), nullptr) << "no panel yet";

    BinnacleScript* panel = MakePanel();
    Frame();
    // One without an icon of its own joins after the panel: the default icon.
    SceneObject* cat = Tracked("Cat", {0, 0, 10});
    Frame();
    Frame();
    ASSERT_EQ(BinnacleScript::radarMarkers.size(), 2u);
    for (const RadarObject& r : BinnacleScript::radarMarkers) {
        // This covers both orders of arrival: the lake's icon was made earlier and is moved under
        // the layer, while the cat's is made with the panel already there.
        EXPECT_EQ(r.icon->object().parent(), layer);
        EXPECT_NE(&r.icon->object(), &iconTemplate->object()) << "each icon is a copy";
    }
    EXPECT_EQ(BinnacleScript::radarMarkers[1].icon->object().name(), "DefaultIcon");
    EXPECT_EQ(BinnacleScript::radarMarkers[0].icon->object().name(), "WaterIcon");

    // Removing the object takes its entry and its icon away.
    Ref<Image> catIcon = BinnacleScript::radarMarkers[1].icon;
    // The Ref taken above turns false once the icon is destroyed, so it can be tested afterwards;
    // a raw pointer would dangle. Two frames pass before the list is read.
    scene().Destroy(cat);
    Frame();
    Frame();
    ASSERT_EQ(BinnacleScript::radarMarkers.size(), 1u);
    EXPECT_EQ(BinnacleScript::radarMarkers[0].owner.get(), lake);
    EXPECT_FALSE(catIcon) << "the icon is destroyed with the entry";
    EXPECT_TRUE(panel->enabled());
}

// Calls the static registry functions directly, with no panel and no tracking component, so the
// list shows exactly what these calls do.
TEST_F(BinnacleTest, RemovingAnOwnerTakesEveryIconOfItAndLeavesStrangersAlone) {
    engine.Start();
    SceneObject* a = scene().CreateObject("A");
    SceneObject* b = scene().CreateObject("B");
    BinnacleScript::RegisterRadarObject(a, ownIcon);
    BinnacleScript::RegisterRadarObject(b, ownIcon);
    // A second registration of the same owner is kept as a separate entry: the list is now a, b,
    // a. Removing a must therefore take out entries 0 and 2 and leave b at index 0.
    BinnacleScript::RegisterRadarObject(a, ownIcon);
    ASSERT_EQ(BinnacleScript::radarMarkers.size(), 3u);

    BinnacleScript::RemoveRadarObject(scene().CreateObject("Stranger"));
    EXPECT_EQ(BinnacleScript::radarMarkers.size(), 3u);
    BinnacleScript::RemoveRadarObject(a);
    ASSERT_EQ(BinnacleScript::radarMarkers.size(), 1u);
    EXPECT_EQ(BinnacleScript::radarMarkers[0].owner.get(), b);

    // Without any icon template there is nothing to register.
    BinnacleScript::fallbackMarkerImage.reset();
    // With a null icon and the fallback just cleared there is no template left to copy, so the
    // call adds nothing and the list stays at one entry.
    BinnacleScript::RegisterRadarObject(a, nullptr);
    EXPECT_EQ(BinnacleScript::radarMarkers.size(), 1u);
}

// Half the panel is 100 units for a radius of 20, so one world unit is 5 panel units: 10 east
// gives x = 50, and 40 north gives y = 200, past the edge at 100. The bearing is clockwise from
// north, less the yaw when heading up: facing east, an object in the north has bearing -90 and
// lands at (-50, 0). northModifier is added: bearing 30 gives (50 sin 30, 50 cos 30) = (25, 43.3).
TEST_F(BinnacleTest, IconsSitByBearingAndDistanceWithThePanelYUpAndNothingClamped) {
    struct Case {
        const char* what;
        bool headingUp;
        float yaw, north;
        Vec3 at;  // from the player
        Vec2 offset;
    };
    const Case cases[] = {
        {"east, north up", false, 0, 0, {10, 0, 0}, {50, 0}},
        {"north, north up", false, 0, 0, {0, 0, 10}, {0, 50}},
        {"far north lies beyond the edge", false, 0, 0, {0, 0, 40}, {0, 200}},
        {"height does not count", false, 0, 0, {0, 30, 10}, {0, 50}},
        {"north up ignores the player's turn", false, 90, 0, {10, 0, 0}, {50, 0}},
        {"facing east, heading up: east is ahead", true, 90, 0, {10, 0, 0}, {0, 50}},
        {"facing east, heading up: north is to the left", true, 90, 0, {0, 0, 10}, {-50, 0}},
        {"facing south, heading up: north is behind", true, 180, 0, {0, 0, 10}, {0, -50}},
        {"northModifier 30 turns icons clockwise", false, 0, 30, {0, 0, 10}, {25, 43.30127f}},
    };
    BinnacleScript* panel = MakePanel();
    SceneObject* target = Tracked("Target", {0, 0, 0}, ownIcon);
    engine.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One panel serves all the cases, so both settings are written each time; otherwise a case
        // would inherit those of the one before.
        panel->markerCompassing = c.headingUp;
        panel->northModifier = c.north;
        // The player stands away from the origin, so an offset computed from the target's absolute
        // position instead of the difference would not match.
        player->SetPosition({3, 1, -4});
        player->SetEulerAngles({0, c.yaw, 0});
        target->SetPosition(player->position() + c.at);
        Frame();
        ASSERT_EQ(BinnacleScript::radarMarkers.size(), 1u);
        const Vec2 off = Offset(BinnacleScript::radarMarkers[0]);
        EXPECT_NEAR(off.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(off.y, c.offset.y, 1e-3f);
        // The transform carries the same offset from the layer.
        const Vec3 world = BinnacleScript::radarMarkers[0].icon->object().position() - layer->position();
        EXPECT_NEAR(world.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(world.y, c.offset.y, 1e-3f);
    }
    // A radius of 0 would send icons to infinity: they stay where they were.
    const Vec2 before = Offset(BinnacleScript::radarMarkers[0]);
    panel->radarRadius = 0;
    // The target is moved as well, so an icon that is still being placed would leave its old
    // offset, and an unchanged one shows that the update was skipped.
    target->SetPosition(player->position() + Vec3{5, 0, 5});
    Frame();
    const Vec2 after = Offset(BinnacleScript::radarMarkers[0]);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

// The camera's yaw is the player's yaw less northModifier when heading up, 40 - 10 = 30, and minus
// northModifier alone when north is up, so the yaw of 40 drops out and -30 remains. The pitch of
// 90 points it straight down.
TEST_F(BinnacleTest, TheMapCameraStaysAboveThePlayerLookingDown) {
    BinnacleScript* panel = MakePanel();
    auto* cam = scene().CreateObject("MapCamera")->AddComponent<Camera>();
    cam->orthographic = true;
    panel->miniMapCamera = cam;
    // The camera's orthographicSize is expected to equal this radius, so the map picture and the
    // icons share one scale.
    panel->radarRadius = 35;
    engine.Start();
    struct Case {
        bool headingUp;
        float yaw, north;
        Vec3 euler;
    };
    const Case cases[] = {
        {true, 40, 0, {90, 40, 0}}, {true, 40, 10, {90, 30, 0}}, {false, 40, 30, {90, -30, 0}}};
    for (const Case& c : cases) {
        panel->markerCompassing = c.headingUp;
        panel->northModifier = c.north;
        player->SetPosition({12, 7.5f, -30});
        player->SetEulerAngles({0, c.yaw, 0});
        Frame();
        // As a child of the player the camera would rise and turn with it. Its world height must
        // still be 25 with the player at 7.5, so height and rotation have to be set in world
        // terms.
        EXPECT_EQ(cam->object().parent(), player);
        const Vec3 p = cam->object().position();
        EXPECT_NEAR(p.x, 12, 1e-4f);
        EXPECT_NEAR(p.y, 25, 1e-4f) << "always at height 25";
        EXPECT_NEAR(p.z, -30, 1e-4f);
        EXPECT_FLOAT_EQ(cam->orthographicSize, 35);
        // Rotations are compared by the angle between them, because at a pitch of 90 degrees yaw
        // and roll turn about the same axis and separate Euler angles are ambiguous.
        EXPECT_LT(Quat::Angle(cam->object().rotation(), Quat::Euler(c.euler)), 0.05f);
        EXPECT_NEAR(cam->object().forward().y, -1, 1e-4f);
    }
    // The player walks on: the camera follows.
    player->SetPosition({-5, 2, 8});
    Frame();
    EXPECT_NEAR(cam->object().position().x, -5, 1e-4f);
    EXPECT_NEAR(cam->object().position().z, 8, 1e-4f);
}

// A needle's angle is the negative of the target's bearing, since bearings run clockwise and
// screen angles counterclockwise: water in the east, bearing 90, gives -90. Heading up subtracts
// the yaw first, so facing east the same water gives 0 and a mate in the north gives 90. A mate in
// the south-west has bearing -135 and gives 135.
TEST_F(BinnacleTest, CompassObjectsTurnWithThePlayerAndNeedlesPointAtTheirTargets) {
    BinnacleScript* panel = MakePanel();
    SceneObject* rose = scene().CreateObject("Rose", &panel->object());
    SceneObject* arrow = scene().CreateObject("Arrow", &panel->object());
    panel->compassingObjects = {rose};
    panel->reverseCompassingObjects = {arrow};
    SceneObject* water = scene().CreateObject("Water");
    water->SetTag("Water");
    SceneObject* farWater = scene().CreateObject("FarWater");
    farWater->SetTag("Water");
    SceneObject* mate = scene().CreateObject("Mate");
    auto* toWater = scene().CreateObject("NeedleWater", &panel->object())->AddComponent<CompassNeedle>();
    toWater->binnacle = panel;
    toWater->targetTag = "Water";
    Image* waterImage = toWater->object().AddComponent<Image>();
    auto* toMate = scene().CreateObject("NeedleMate", &panel->object())->AddComponent<CompassNeedle>();
    toMate->binnacle = panel;
    toMate->target = mate;
    Image* mateImage = toMate->object().AddComponent<Image>();
    engine.Start();

    // The angle about the screen's normal (counterclockwise positive).
    auto turn = [](SceneObject* o) {
        // Rotating the x axis and taking atan2 reads the turn from the rotation itself, in the
        // range -180 to 180, whatever Euler angles produced it.
        const Vec3 r = o->rotation() * Vec3{1, 0, 0};
        return std::atan2(r.y, r.x) * kRad2Deg;
    };
    struct Case {
        const char* what;
        bool headingUp;
        float yaw;
        Vec3 water, mate;
        float waterNeedle, mateNeedle;
    };
    const Case cases[] = {
        {"north up: water east points right, mate north points up", false, 0, {10, 0, 0}, {0, 0, 10}, -90, 0},
        {"north up, facing east: needles keep to the world", false, 90, {10, 0, 0}, {0, 0, 10}, -90, 0},
        {"heading up, facing east: water ahead, mate to the left", true, 90, {10, 0, 0}, {0, 0, 10}, 0, 90},
        {"heading up: mate south-west, behind and left", true, 0, {10, 0, 0}, {-10, 0, -10}, -90, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->markerCompassing = c.headingUp;
        player->SetPosition({0, 0, 0});
        player->SetEulerAngles({0, c.yaw, 0});
        water->SetPosition(c.water);
        farWater->SetPosition(c.water * 5);  // the nearer water wins
        mate->SetPosition(c.mate);
        Frame();
        EXPECT_NEAR(turn(&toWater->object()), c.waterNeedle, 0.05f);
        EXPECT_NEAR(turn(&toMate->object()), c.mateNeedle, 0.05f);
        // The rose turns by the yaw, the reversed arrow the other way.
        EXPECT_NEAR(std::remainder(turn(rose) - c.yaw, 360.0f), 0, 0.05f);
        // The remainder folds a difference of whole turns to 0, so a turn of 270 and one of -90
        // count as equal. The expectation uses the yaw in both modes: rose and arrow turn even
        // when north is up.
        EXPECT_NEAR(std::remainder(turn(arrow) + c.yaw, 360.0f), 0, 0.05f);
    }
    // A hidden mate hides its needle; the water needle stays.
    mate->SetActive(false);
    Frame();
    // The needle's Image is what gets switched off, so the check reads that component and not the
    // needle object's active state.
    EXPECT_FALSE(mateImage->enabled());
    EXPECT_TRUE(waterImage->enabled());
}

// The fixture's player exists but is not assigned, so player, playerCamera and the default image
// are all null. The log capture is created first, so that warnings given at the start are caught.
TEST_F(BinnacleTest, SetUpWarningsNameWhatIsMissing) {
    LogCapture log;
    SceneObject* panel = scene().CreateObject("Minimap", canvas);
    panel->AddComponent<RectTransform>();
    panel->AddComponent<BinnacleScript>();
    engine.Start();
    Frame();
    EXPECT_TRUE(log.Contains("RADAR: You must assign a player!"));
    EXPECT_TRUE(log.Contains("RADAR: You must assign a playerCamera!"));
    EXPECT_TRUE(log.Contains(
        "RADAR: You need to an image to the \"Default Marker Image\" public variable, it can be an image "
        "file or "
        "a rect mould.\\n You must do this or any tracked object without a custom marker will not display"));
    // It carries on without them.
    Frame();
}

}  // namespace
}  // namespace wh::test
