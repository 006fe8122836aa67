// The overlays as the scenes put them together: the game scene's minimap
// and map window over the registry, the map's key and the player's arrow,
// the labels of a collected item, a level-up and a bite, the Arena's radar
// and help bar, and the frame-rate display of every scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "character/character_status.h"
#include "common/log.h"
#include "common/render.h"
#include "common/ui.h"
#include "engine/render/texture_library.h"
#include "load_scene.h"
#include "overlays/binnacle_script.h"
#include "overlays/floating_text.h"
#include "overlays/label_spawner.h"
#include "overlays/overlay_fixture.h"
#include "overlays/radar_system.h"
#include "overlays/show_fps.h"

namespace wh::test {
namespace {

// Loads complete scenes and checks that the overlays in them are wired to each other and to the
// world. A test loads a scene by name, runs a few frames so that its components can start and
// register, and then finds objects by path, name or type. The minimap tests read the static
// BinnacleScript::radarMarkers, which outlives a scene and is emptied when the fixture goes.
// Changing object paths, sprite names or label texts in the scenes breaks these checks.
class OverlayContentTest : public OverlayTest {
  protected:
    ~OverlayContentTest() override { BinnacleScript::radarMarkers.clear(); }
    void Load(const std::string& name) { ASSERT_TRUE(LoadsScene(engine, name)); }
    // Counts by sprite name, because the icons are copies and cannot be compared with a template.
    // The test of r.icon comes first and skips an entry without an icon.
    int MarkersWithIcon(const std::string& icon) {
        int n = 0;
        for (const RadarObject& r : BinnacleScript::radarMarkers)
            if (r.icon && r.icon->sprite == icon) ++n;
        return n;
    }
};

TEST_F(OverlayContentTest, TheGameSceneTracksItsWorldOnTheMinimapAndTheMapWindow) {
    LogCapture log;
    Load("Game");
    engine.RunFrames(5, 0.02f);
    EXPECT_FALSE(log.Contains("RADAR:")) << "the minimap is fully set up";

    SceneObject* layer = scene().FindByPath("Canvas/Minimap/__RadarLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(MarkersWithIcon("icon_water"), 6) << "the lake and five stream pools";
    EXPECT_EQ(MarkersWithIcon("icon_meadow"), 3);
    EXPECT_GT(MarkersWithIcon("map_drop") + MarkersWithIcon("map_straw") + MarkersWithIcon("map_mushroom") +
                  MarkersWithIcon("map_calf"),
              20)
        << "the task items";
    for (const RadarObject& r : BinnacleScript::radarMarkers) EXPECT_EQ(r.icon->object().parent(), layer);

    // The map camera rides above the fox at height 25.
    SceneObject* player = scene().FindByPath("Player");
    SceneObject* cam = scene().FindByName("MinimapCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->parent(), player);
    EXPECT_NEAR(cam->position().x, player->position().x, 1e-3f);
    EXPECT_NEAR(cam->position().y, 25, 1e-3f);
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->orthographicSize, 40);

    // The map button opens the map: it takes the icons, north up, at its scale.
    auto* open = scene().FindByPath("Canvas/MapButton")->GetComponent<Button>();
    open->ScriptPress();
    open->ScriptRelease();
    engine.RunFrames(2, 0.02f);
    SceneObject* mapLayer = scene().FindByPath("Canvas/MapWindow/MapView/__RadarLayer");
    ASSERT_TRUE(scene().FindByPath("Canvas/MapWindow")->activeSelf());
    for (const RadarObject& r : BinnacleScript::radarMarkers) EXPECT_EQ(r.icon->object().parent(), mapLayer);
    open = scene().FindByPath("Canvas/MapWindow/CloseMap")->GetComponent<Button>();
    open->ScriptPress();
    open->ScriptRelease();
    engine.RunFrames(2, 0.02f);
    for (const RadarObject& r : BinnacleScript::radarMarkers) EXPECT_EQ(r.icon->object().parent(), layer);
}

TEST_F(OverlayContentTest, ACollectedItemAndALevelUpRaiseTheirLabels) {
    Load("Game");
    engine.RunFrames(3, 0.02f);
    SceneObject* drop = scene().FindByPath("Collectibles/WaterDrop0");
    ASSERT_NE(drop, nullptr);
    auto* spawner = drop->GetComponent<LabelSpawner>();
    ASSERT_NE(spawner, nullptr);
    // Calling Touched directly makes the test independent of collisions and of where the fox
    // stands.
    spawner->Touched(*scene().FindByPath("Player"));
    spawner->Touched(*scene().FindByPath("Canvas"));  // not the player: nothing
    engine.RunFrames(2, 0.02f);
    std::vector<FloatingText*> labels = scene().FindAll<FloatingText>();
    // One label after two calls shows that the touch by the canvas raised none.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Text, "+1");
    EXPECT_GT(labels[0]->object().position().y, drop->position().y + 1) << "over the item, rising";

    // A level-up shows the HUD notice, whose spawner puts LEVEL UP over the fox.
    scene().FindByPath("Canvas/LevelUpEffect")->SetActive(true);
    engine.RunFrames(2, 0.02f);
    labels = scene().FindAll<FloatingText>();
    // Four frames, 0.08 s, have passed since the item was touched, so its "+1" is still alive and
    // counts. The new label is read at index 1, which relies on FindAll listing the labels in the
    // order they were created.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1]->Text, "LEVEL UP");
    EXPECT_GT(labels[1]->object().position().y, scene().FindByPath("Player")->position().y + 1.5f);
    EXPECT_NE(labels[1]->object().GetComponent<Floating3D>(), nullptr);

    // A bite on the fox: its hit effect is the "Bite!" label at the bite.
    SceneObject* fox = scene().FindByPath("Player");
    // The effect is asked for directly, one unit above the fox's position, so no wolf has to
    // attack. Its label is the third, with the first two still showing.
    fox->GetComponent<CharacterStatus>()->AddParticle(fox->position() + Vec3{0, 1, 0});
    engine.RunFrames(2, 0.02f);
    labels = scene().FindAll<FloatingText>();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2]->Text, "Bite!");
    EXPECT_TRUE(labels[2]->Position3D);
}

TEST_F(OverlayContentTest, TheArenaRadarRidesOnTheFoxHeadingUp) {
    Load("Arena");
    engine.RunFrames(3, 0.02f);
    auto* radar = scene().FindFirst<RadarSystem>();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->object().parent(), scene().FindByPath("Player"));
    EXPECT_TRUE(radar->MapRotation);
    // The whole list is compared, so the order of the tags counts too. Landmarks go through the
    // same list as enemies, which is why both icons are looked for below.
    EXPECT_EQ(radar->EnemyTag, (std::vector<std::string>{"Enemy", "Landmark"}));
    EXPECT_FLOAT_EQ(radar->inposition.x, 1280 - 240 - 14);
    EXPECT_FALSE(Drawn("icon_enemy").empty()) << "the wolves close by show";
    EXPECT_FALSE(Drawn("icon_landmark").empty());
}

// The picture of an object turned about the screen's normal: where its "up"
// (the tip of an arrow drawn pointing up) points on the screen, y up.
Vec2 TipDirection(const SceneObject& o) {
    const Vec3 up = o.rotation() * Vec3{0, 1, 0};
    return {up.x, up.y};
}

TEST_F(OverlayContentTest, EveryAnimalsMapKeyNamesEveryIconItsMapsShow) {
    for (const char* name : {"Game", "GameDeer", "GameGoose"}) {
        SCOPED_TRACE(name);
        BinnacleScript::radarMarkers.clear();
        Load(name);
        // Every marker the run can show: the mate too, once it is in the world.
        scene().FindByPath("Mate")->SetActive(true);
        engine.RunFrames(3, 0.02f);
        std::set<std::string> shown;
        bool mate = false;
        for (const RadarObject& r : BinnacleScript::radarMarkers) {
            shown.insert(r.icon->activeSprite());
            mate = mate || (r.owner && r.owner->name() == "Mate" && r.icon->activeSprite() == "icon_mate");
        }
        EXPECT_TRUE(mate) << "the mate shows on the map";
        shown.insert(
            scene().FindByPath("Canvas/MapWindow/MapView/PlayerArrow")->GetComponent<Image>()->sprite);

        SceneObject* key = scene().FindByPath("Canvas/MapWindow/MapLegend");
        ASSERT_NE(key, nullptr);
        std::set<std::string> explained;
        for (SceneObject* row : key->children()) {
            SceneObject* icon = row->Find("Icon");
            SceneObject* label = row->Find("Label");
            if (!icon || !label) continue;
            const std::string& words = label->GetComponent<Text>()->text;
            EXPECT_FALSE(words.empty()) << row->name();
            explained.insert(icon->GetComponent<Image>()->sprite);
        }
        for (const std::string& sprite : shown)
            EXPECT_TRUE(explained.count(sprite)) << sprite << " has no key";

        // The key stays on the screen beside the map on a desktop and a phone.
        for (Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{1600, 720}}) {
            const Rect k = key->GetComponent<RectTransform>()->ScreenRect(screen);
            const Rect map = scene()
                                 .FindByPath("Canvas/MapWindow/MapView")
                                 ->GetComponent<RectTransform>()
                                 ->ScreenRect(screen);
            EXPECT_GE(k.x, 0) << screen.x;
            EXPECT_LE(k.x + k.width, map.x) << screen.x;
            EXPECT_GE(k.y, 0) << screen.x;
            EXPECT_LE(k.y + k.height, screen.y) << screen.x;
        }
    }
}

TEST_F(OverlayContentTest, ThePlayersArrowReadsItsHeadingOnTheMinimapAndTheMap) {
    Load("Game");
    SceneObject* fox = scene().FindByPath("Player");
    SceneObject* small = scene().FindByPath("Canvas/Minimap/PlayerArrow");
    SceneObject* large = scene().FindByPath("Canvas/MapWindow/MapView/PlayerArrow");
    ASSERT_TRUE(small && large);
    for (SceneObject* arrow : {small, large}) {
        SCOPED_TRACE(arrow->parent()->name());
        // The arrow with its fan of sight, above every marker, big enough to
        // tell which way it points.
        EXPECT_EQ(arrow->GetComponent<Image>()->sprite, "icon_player_heading");
        EXPECT_GE(arrow->GetComponent<RectTransform>()->sizeDelta.x, 36);
        const auto& kids = arrow->parent()->children();
        const auto layer = std::find(kids.begin(), kids.end(), arrow->parent()->Find("__RadarLayer"));
        EXPECT_GT(std::find(kids.begin(), kids.end(), arrow) - layer, 0) << "drawn over the icons";
    }
    auto* open = scene().FindByPath("Canvas/MapButton")->GetComponent<Button>();
    open->ScriptPress();
    open->ScriptRelease();
    struct Case {
        float yaw;
        Vec2 onTheMap;  // north up: the arrow points the fox's way
    } cases[] = {{0, {0, 1}}, {90, {1, 0}}, {180, {0, -1}}, {270, {-1, 0}}, {45, {0.7071f, 0.7071f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        fox->SetEulerAngles({0, c.yaw, 0});
        engine.RunFrames(1, 0.02f);
        const Vec2 map = TipDirection(*large), mini = TipDirection(*small);
        EXPECT_NEAR(map.x, c.onTheMap.x, 1e-3f);
        EXPECT_NEAR(map.y, c.onTheMap.y, 1e-3f);
        EXPECT_NEAR(mini.x, 0, 1e-3f) << "heading up: the minimap turns, its arrow points up";
        EXPECT_NEAR(mini.y, 1, 1e-3f);
    }

    // The picture points up: the fan of sight lies ahead of the centre only.
    const ImageData* img = TextureLibrary::Get().Find("icon_player_heading");
    ASSERT_NE(img, nullptr);
    int ahead = 0, behind = 0;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const uint8_t* p = &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4];
            const bool pale = p[3] > 20 && p[3] < 200 && p[0] > 200 && p[1] > 200;
            (y < img->height / 2 ? ahead : behind) += pale;
        }
    EXPECT_GT(ahead, 50);
    EXPECT_LT(behind, ahead / 10);
}

TEST_F(OverlayContentTest, TheArenaHelpBarLeavesTheStatusPanelAndTheRadarClear) {
    Load("Arena");
    engine.RunFrames(2, 0.02f);
    auto* panel = scene().FindByPath("Canvas/HelpPanel")->GetComponent<RectTransform>();
    auto* help = scene().FindByPath("Canvas/HelpPanel/Help");
    auto* status = scene().FindByPath("Canvas/CharacterStatus")->GetComponent<RectTransform>();
    auto* radar = scene().FindFirst<RadarSystem>();
    ASSERT_TRUE(panel && help && status && radar);
    ASSERT_EQ(radar->PositionAlignment, Alignment1::RightTop);
    const Text* words = help->GetComponent<Text>();
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // The text fits its bar (both in canvas units, so on every screen).
    GuiStyle style;
    style.fontSize = words->fontSize;
    style.bold = words->bold;
    const Vec2 size = Gui::CalcSize(words->text, style);
    const Rect box = help->GetComponent<RectTransform>()->rect();
    EXPECT_LE(size.x, box.width);
    EXPECT_LE(size.y, box.height);
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{960, 720}, Vec2{2340, 1080}, Vec2{1600, 720}}) {
        SCOPED_TRACE(screen.x);
        const Rect bar = panel->ScreenRect(screen);
        EXPECT_FALSE(overlap(bar, status->ScreenRect(screen))) << "LEVEL and the bars stay readable";
        // The radar is drawn in screen pixels from the top right (y down).
        const Rect disc{screen.x - radar->Size + radar->PositionOffset.x,
                        screen.y - radar->PositionOffset.y - radar->Size, radar->Size, radar->Size};
        EXPECT_FALSE(overlap(bar, disc));
        EXPECT_GE(bar.x, 0);
        EXPECT_LE(bar.x + bar.width, screen.x);
    }
}

TEST_F(OverlayContentTest, EveryScenesFrameRateDisplayStartsHidden) {
    // The scene list has to be loaded before the loop, which takes its names and numbers from it.
    ASSERT_TRUE(engine.LoadSceneList());
    for (const SceneEntry& e : engine.sceneList()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(engine.LoadSceneNow(e.number));
        auto* fps = scene().FindFirst<ShowFps>(true);
        ASSERT_NE(fps, nullptr);
        // No frame is run after the load, so this is the state the scene itself gives the display.
        // The toggle checked next sits on the same object.
        EXPECT_FALSE(fps->enabled());
        EXPECT_NE(fps->object().GetComponent<FpsToggle>(), nullptr);
    }
}

}  // namespace
}  // namespace wh::test
