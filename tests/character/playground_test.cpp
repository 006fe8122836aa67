// The playground scene from the real content: the fox is found by the orbit
// camera through its marker, walks with the keys through CharacterSystem,
// bites the wolf dummy (state-machine path) until it dies and leaves its
// corpse, and pushes the loose box. No button sits on a stick.
#include <gtest/gtest.h>

#include <algorithm>

#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/animator.h"
#include "common/engine.h"
#include "common/joystick.h"
#include "common/physics.h"
#include "common/ui.h"
#include "control/orbit.h"
#include "load_scene.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

class PlaygroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadsScene(engine, "Playground"));
        scene = engine.scene();
        player = scene->FindByPath("Player");
        dummy = scene->FindByPath("Dummy");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(dummy, nullptr);
    }
    // Holds `key` for `frames` frames.
    void Hold(const char* key, int frames) {
        engine.input().KeyEvent(key, true);
        engine.RunFrames(frames, kDt);
        engine.input().KeyEvent(key, false);
    }
    void Tap(const char* key) {
        engine.input().KeyEvent(key, true);
        engine.RunFrames(1, kDt);
        engine.input().KeyEvent(key, false);
    }
    Engine engine;
    Scene* scene = nullptr;
    SceneObject* player = nullptr;
    SceneObject* dummy = nullptr;
};

TEST_F(PlaygroundTest, TheCameraFollowsTheFoxThatStandsOnTheTerrain) {
    engine.RunFrames(60, kDt);
    auto* motor = player->GetComponent<CharacterMotor>();
    EXPECT_TRUE(motor->isGrounded);
    auto* orbit = scene->FindFirst<OrbitSceneObject>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->Target.get(), player) << "found through the PlayerManager";
    const Vec3 look = player->position() + orbit->TargetOffset;
    EXPECT_NEAR(Vec3::Distance(orbit->gameObject()->position(), look), 5.5f, 0.2f);
    EXPECT_LT(orbit->gameObject()->position().z, player->position().z) << "behind the fox";
    EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("fox_idle"));
}

TEST_F(PlaygroundTest, TheFoxRunsWithTheKeysAndBitesTheDummyToDeath) {
    engine.RunFrames(30, kDt);
    const Vec3 start = player->position();
    Hold("W", 12);
    EXPECT_GT(player->position().z, start.z + 0.8f) << "W walks away from the camera";
    EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("fox_run"));
    // Close in on the dummy, then bite every 0.3 s.
    for (int i = 0; i < 60 && Vec3::Distance(player->position(), dummy->position()) > 1.7f; ++i) Hold("W", 1);
    engine.RunFrames(20, kDt);
    Ref<SceneObject> alive(dummy);
    auto* status = dummy->GetComponent<CharacterStatus>();
    auto* wolf = dummy->GetComponent<CharacterSystem>();
    ASSERT_TRUE(wolf->Kinegraph);
    const int hp = status->HP;
    bool sawHit = false;
    for (int i = 0; i < 80 && alive; ++i) {
        Tap("Space");
        for (int f = 0; f < 14 && alive; ++f) {
            engine.RunFrames(1, kDt);
            if (alive && wolf->animator->GetCurrentAnimatorStateInfo(0).IsName("Hit")) sawHit = true;
            if (alive) {
                EXPECT_LE(status->HP, hp);
            }
        }
    }
    EXPECT_TRUE(sawHit) << "the wolf's graph shows its hit state";
    EXPECT_FALSE(alive) << "the dummy died";
    EXPECT_NE(scene->FindByName("WolfCorpse"), nullptr);
}

TEST_F(PlaygroundTest, TheFoxPushesTheLooseBox) {
    engine.RunFrames(30, kDt);
    SceneObject* box = scene->FindByPath("LooseBox");
    ASSERT_NE(box, nullptr);
    const Vec3 before = box->position();
    // Put the fox level with the box, to its left, and run right (D) into it.
    player->SetPosition({box->position().x - 2.5f, player->position().y, box->position().z});
    engine.RunFrames(5, kDt);
    for (int i = 0; i < 30; ++i) {
        Hold("D", 1);
    }
    EXPECT_GT(Vec3::Distance(box->position(), before), 0.3f);
}

}  // namespace
}  // namespace wh

namespace wh {
namespace {

TEST_F(PlaygroundTest, NoButtonCoversAStick) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1024, 768}}) {
        SCOPED_TRACE(screen.x);
        engine.input().SetScreenSize(screen);
        for (VirtualJoystick* stick : scene->FindAll<VirtualJoystick>()) {
            const Vec2 c = stick->ScreenCenter();
            const float r = stick->ScreenRadius();
            for (Button* b : scene->FindAll<Button>()) {
                const Rect box = b->GetComponent<RectTransform>()->ScreenRect(screen);
                // The nearest point of the button to the stick's centre.
                const float nx = std::clamp(c.x, box.x, box.x + box.width);
                const float ny = std::clamp(c.y, box.y, box.y + box.height);
                EXPECT_GT(Vec2::Distance({nx, ny}, c), r)
                    << b->object().name() << " covers " << stick->object().name();
            }
        }
    }
}

}  // namespace
}  // namespace wh
