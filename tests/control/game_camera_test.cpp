// The fox and its camera in the real game scene: pulled back on the movement
// stick (keys, a finger, the gamepad) the fox turns round and walks towards
// the camera, which backs away instead of swinging round, also once the stick
// is let go; held sideways the fox runs across the screen on a wide curve;
// turned in a
// valley the camera stays out of the hills, and in a berry meadow the bushes
// between it and the fox fade while the fox stays in view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/joystick.h"
#include "common/physics.h"
#include "common/scene.h"
#include "control/orbit.h"
#include "control/see_through.h"
#include "load_scene.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v.SqrLength() > 1e-12f ? v.Normalized() : v;
}

class GameCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadsScene(engine, "Game"));
        scene = engine.scene();
        fox = scene->FindByPath("Player");
        camera = scene->FindByPath("MainCamera");
        ASSERT_NE(fox, nullptr);
        ASSERT_NE(camera, nullptr);
        orbit = camera->GetComponent<OrbitSceneObject>();
        ASSERT_NE(orbit, nullptr);
        SceneObject* t = scene->FindByPath("World/Terrain");
        ASSERT_NE(t, nullptr);
        ground = t->GetComponent<TerrainCollider>();
        ASSERT_NE(ground, nullptr);
        // The first task's window owns the screen (and the sticks) until it is taken.
        engine.RunFrames(5, kDt);
        if (SceneObject* w = scene->FindByPath("Canvas/QuestWindow")) w->SetActive(false);
    }

    // Puts the fox on the ground at (x, z), facing `yaw`, and lets the camera settle behind it.
    void Place(float x, float z, float yaw) {
        fox->SetPosition({x, ground->SampleHeight({x, 0, z}) + 0.05f, z});
        fox->SetRotation(Quat::Euler(0, yaw, 0));
        engine.RunFrames(150, kDt);
    }

    // The camera where it stands now: clear of the ground by its clearance,
    // nothing solid between it and the fox, the bushes in the way faded.
    void ExpectClear() {
        const float margin = orbit->ClearanceMargin();
        const Vec3 cam = camera->position();
        const Vec3 look = fox->position() + orbit->TargetOffset;
        EXPECT_GE(cam.y, ground->SampleHeight(cam) + margin - 1e-3f) << "into the ground";
        const Vec3 toCam = cam - look;
        for (const RaycastHit& hit :
             Physics::RaycastAll(*scene, look, toCam, toCam.Length() + margin * 0.99f))
            EXPECT_TRUE(hit.isTrigger || hit.object == fox) << hit.object->name() << " hides the fox";
        for (SeeThrough* p : scene->FindAll<SeeThrough>()) {
            if (p->Crosses(look, cam, 0) || p->Crosses(fox->position(), cam, 0)) {
                EXPECT_TRUE(p->faded()) << p->object().name() << " hides the fox";
            }
        }
    }

    Engine engine;
    Scene* scene = nullptr;
    SceneObject* fox = nullptr;
    SceneObject* camera = nullptr;
    OrbitSceneObject* orbit = nullptr;
    TerrainCollider* ground = nullptr;
};

TEST_F(GameCameraTest, PulledBackTheFoxTurnsRoundAndWalksToTheCameraOnEveryInputPath) {
    struct Case {
        const char* path;
        std::function<void(Engine&)> hold, release;
    } cases[] = {
        {"the S key", [](Engine& e) { e.input().KeyEvent("S", true); },
         [](Engine& e) { e.input().KeyEvent("S", false); }},
        {"a finger on the movement stick",
         [](Engine& e) {
             // The stick's base comes to where the finger lands; then it slides down by the radius.
             e.input().TouchEvent(1, {160, 200}, TouchPhase::Began);
             e.RunFrames(1, kDt);
             e.input().TouchEvent(1, {160, 200 - 95}, TouchPhase::Moved);
         },
         [](Engine& e) {
             e.input().TouchEvent(1, {160, 105}, TouchPhase::Ended);
         }},
        {"the gamepad's left stick",
         [](Engine& e) {
             e.input().SetGamepad({0, -1}, {});
         },
         [](Engine& e) { e.input().SetGamepad({}, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetUp();  // a fresh scene for each path
        Place(0, 0, 0);
        const Vec3 towardsCamera = Flat(camera->position() - fox->position());
        ASSERT_LT(Vec3::Dot(Flat(fox->forward()), towardsCamera), -0.9f) << "the camera starts behind";
        const float azimuth = orbit->Data.Azimuth;
        // How far along the line from the fox to where the camera stood.
        const Vec3 start = fox->position();
        auto along = [&] { return Vec3::Dot(fox->position() - start, towardsCamera); };
        c.hold(engine);
        engine.RunFrames(40, kDt);
        Vec3 from = fox->position();
        engine.RunFrames(10, kDt);
        const Vec3 moved = Flat(fox->position() - from);
        const Vec3 facing = Flat(fox->forward());
        EXPECT_GT(Vec3::Distance(fox->position(), from), 0.3f) << "it walks";
        EXPECT_GT(Vec3::Dot(facing, moved), 0.9f) << "it faces the way it walks";
        EXPECT_GT(Vec3::Dot(facing, towardsCamera), 0.9f) << "towards the camera";
        // Held for five seconds in all: every second it goes on steadily
        // towards (and past) where the camera stood, and the camera backs away
        // in front of it without swinging round.
        float gone = along();
        for (int second = 1; second < 5; ++second) {
            SCOPED_TRACE(second);
            engine.RunFrames(50, kDt);
            const float now = along();
            EXPECT_GT(now, gone + 3.0f) << "steadily towards the camera's start";
            EXPECT_LT(Vec3::Distance(Flat(fox->position() - start) * (fox->position() - start).Length(),
                                     towardsCamera * now),
                      0.1f * now + 0.5f)
                << "on the line to the camera's start";
            gone = now;
            EXPECT_GT(Vec3::Dot(Flat(fox->forward()), Flat(camera->position() - fox->position())), 0.9f);
            EXPECT_NEAR(orbit->Data.Azimuth, azimuth, 0.02f) << "the camera did not swing round";
        }
        c.release(engine);
        // Let go: the camera stays where it is, facing the fox.
        engine.RunFrames(200, kDt);
        EXPECT_NEAR(orbit->Data.Azimuth, azimuth, 0.02f) << "no swing back after the input stops";
    }
}

TEST_F(GameCameraTest, HeldSidewaysTheFoxRunsAcrossTheScreenOnAWideCurve) {
    Place(0, 0, 0);
    engine.input().KeyEvent("D", true);
    engine.RunFrames(25, kDt);  // turned to the right, running
    const float azimuth = orbit->Data.Azimuth;
    Vec3 last = fox->position();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine.RunFrames(25, kDt);
        const Vec3 step = Flat(fox->position() - last);
        last = fox->position();
        // On screen it keeps going right.
        Vec3 right = Flat(camera->right());
        EXPECT_GT(Vec3::Dot(step, right), 0.85f);
    }
    // Four seconds at a turn of at most 15 degrees a second: a curve a few
    // times wider than the camera's distance, not a circle round it.
    const float turned = std::fabs(orbit->Data.Azimuth - azimuth) * 180.0f;
    EXPECT_GT(turned, 20.0f) << "the camera comes round a little";
    EXPECT_LT(turned, 61.0f);
    engine.input().KeyEvent("D", false);
}

TEST_F(GameCameraTest, TurnedInAValleyTheCameraStaysOutOfTheHills) {
    // In the stream bed: its banks rise 4 units within a few steps north and south.
    Place(56, 64, 0);
    engine.input().KeyEvent("E", true);  // the camera stick turns the camera right round
    int moved = 0;                       // frames the hills lifted the camera or brought it in
    for (int i = 0; i < 180; ++i) {
        engine.RunFrames(1, kDt);
        SCOPED_TRACE(i);
        ExpectClear();
        const float kept = Vec3::Distance(camera->position(), fox->position() + orbit->TargetOffset);
        if (std::fabs(orbit->Data.Length) < 5.4f || kept > 5.6f) ++moved;
    }
    engine.input().KeyEvent("E", false);
    EXPECT_GT(moved, 20) << "the hills stood in the camera's way";
}

TEST_F(GameCameraTest, InTheBerryMeadowTheBushesBetweenCameraAndFoxFade) {
    // North of a bush of the western meadow, facing north: the bush stands
    // between the fox and the camera.
    Place(-29.5f, 10.5f, 0);
    ExpectClear();
    EXPECT_GE(orbit->fadedCount(), 1);
    // Wandering about the meadow: back through the bush, on, across.
    int faded = 0;
    for (const char* key : {"S", "W", "A", "S", "D"}) {
        engine.input().KeyEvent(key, true);
        for (int i = 0; i < 40; ++i) {
            engine.RunFrames(1, kDt);
            SCOPED_TRACE(std::string(key) + " " + std::to_string(i));
            ExpectClear();
            if (orbit->fadedCount() > 0) ++faded;
        }
        engine.input().KeyEvent(key, false);
    }
    EXPECT_GT(faded, 20);
}

}  // namespace
}  // namespace wh
