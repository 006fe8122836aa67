// The Arena played as a player plays it, to the end: every few tenths of a
// second the nearest enemy is tapped on the screen (the top-down controller
// walks the fox to it and bites in reach); the wolves and the spawner's cats
// and dogs fight back. Kill after kill the radar stays on the screen,
// and when the fox falls the health panel comes down to 0 and a death window
// opens whose button starts the scene again. Before, the fox just vanished
// at the health of the blow before the last, with nothing more to do.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/render.h"
#include "common/scene.h"
#include "common/ui.h"
#include "load_scene.h"
#include "overlays/radar_system.h"

namespace wh {
namespace {

constexpr float kDt = 0.05f;

SceneObject* NearestEnemy(Scene& scene, const SceneObject& fox) {
    SceneObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (SceneObject* e : scene.FindObjectsWithTag("Enemy")) {
        const float d = Vec3::Distance(e->position(), fox.position());
        if (d < bestD && !e->isBeingDestroyed()) bestD = d, best = e;
    }
    return best;
}

std::string HealthText(Scene& scene) {
    SceneObject* o = scene.FindByPath("Canvas/CharacterStatus/HPBar/HPValueText");
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

TEST(ArenaFight, TheRadarStaysThroughTheKillsAndTheFoxsDeathOpensTheDeathWindow) {
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    ASSERT_TRUE(LoadsScene(engine, "Arena"));
    Scene& scene = *engine.scene();
    Ref<SceneObject> fox(scene.FindByPath("Player"));
    ASSERT_TRUE(fox);
    Ref<CharacterStatus> status(fox->GetComponent<CharacterStatus>());
    Ref<RadarSystem> radar(scene.FindFirst<RadarSystem>());
    ASSERT_TRUE(radar);
    SceneObject* window = scene.FindByPath("Canvas/DeadWindow");
    ASSERT_NE(window, nullptr);

    int kills = 0, lastEnemies = -1;
    float nextTap = 1.0f;
    bool tapping = false;
    int frame = 0;
    for (; frame < 6000 && status->HP > 0; ++frame) {
        if (tapping) {
            engine.input().TouchEvent(0, {0, 0}, TouchPhase::Ended);
            tapping = false;
        } else if (engine.clock().time() >= nextTap) {
            nextTap += 0.4f;
            SceneObject* e = NearestEnemy(scene, *fox);
            if (Camera* cam = Camera::main(scene); e && cam) {
                const Vec3 s = cam->WorldToScreenPoint(e->position() + Vec3{0, 0.4f, 0});
                engine.input().TouchEvent(0, {s.x, s.y}, TouchPhase::Began);
                tapping = true;
            }
        }
        engine.Frame(kDt);
        const int enemies = static_cast<int>(scene.FindObjectsWithTag("Enemy").size());
        if (lastEnemies >= 0 && enemies < lastEnemies) ++kills;
        lastEnemies = enemies;
        if (status->HP > 0) {
            ASSERT_TRUE(radar && radar->isActiveAndEnabled() && radar->Show)
                << "the radar went at " << engine.clock().time() << " s after " << kills << " kill(s)";
            ASSERT_FALSE(window->activeSelf()) << "a death window while the fox lives";
        }
    }
    ASSERT_GT(status->HP <= 0, 0) << "the fox outlived " << frame << " frames of the Arena";
    EXPECT_GE(kills, 1) << "the fox fell before it felled anything";

    engine.RunFrames(3, kDt);
    EXPECT_FALSE(fox->activeSelf()) << "its corpse lies in its place";
    EXPECT_TRUE(window->activeInHierarchy()) << "the death window opens";
    EXPECT_EQ(HealthText(scene), "0 / 100") << "the panel reads the death, not the blow before it";

    // Its button starts the Arena again, the fox on its feet.
    engine.input().QueueButton("Canvas/DeadWindow/RestartButton", true);
    engine.RunFrames(1, kDt);
    engine.input().QueueButton("Canvas/DeadWindow/RestartButton", false);
    engine.RunFrames(3, kDt);
    ASSERT_NE(engine.scene(), nullptr);
    SceneObject* again = engine.scene()->FindByPath("Player");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->GetComponent<CharacterStatus>()->HP, 100);
    EXPECT_FALSE(engine.scene()->FindByPath("Canvas/DeadWindow")->activeSelf());
}

}  // namespace
}  // namespace wh
