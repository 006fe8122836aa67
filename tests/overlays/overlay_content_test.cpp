// The overlays as the scenes put them together: the game scene's minimap
// and map window over the registry, the labels of a collected item, a
// level-up and a bite, the Arena's radar, and the frame-rate display of every
// scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_status.h"
#include "common/log.h"
#include "common/render.h"
#include "common/ui.h"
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
    // Created before the scene loads, so that set-up warnings given in its first frames are caught
    // as well.
    LogCapture log;
    Load("Game");
    engine.RunFrames(5, 0.02f);
    EXPECT_FALSE(log.Contains("RADAR:")) << "the minimap is fully set up";

    SceneObject* layer = scene().FindByPath("Canvas/Minimap/__RadarLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(MarkersWithIcon("icon_water"), 6) << "the lake and five stream pools";
    EXPECT_EQ(MarkersWithIcon("icon_meadow"), 3);
    // A lower bound, unlike the two exact counts above, so collectibles can be added to the scene
    // without changing this test.
    EXPECT_GT(MarkersWithIcon("icon_collectible"), 20);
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
    // The button gets a press and a release, then two frames in which the window opens and the
    // icons change layers.
    open->ScriptRelease();
    engine.RunFrames(2, 0.02f);
    SceneObject* mapLayer = scene().FindByPath("Canvas/MapWindow/MapView/__RadarLayer");
    ASSERT_TRUE(scene().FindByPath("Canvas/MapWindow")->activeSelf());
    // The icons are moved and not copied: the same list now hangs under the map window's layer,
    // and closing the window must bring it back to the minimap's.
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
