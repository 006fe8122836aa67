// OrbitFollow: the camera follows a walking animal round lazily, the short
// way, and comes to rest behind it; a sideways walk curves wide; a walk
// towards the camera and a standing animal never turn it; the player's own
// turn is kept until the player has left the camera alone for a while.
#include "control/orbit_follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/engine.h"
#include "common/joystick.h"
#include "control/orbit.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

class OrbitFollowTest : public ::testing::Test {
  protected:
    OrbitFollowTest() : scene(engine.NewScene("Follow")) {
        fox = scene.CreateObject("Fox");
        SceneObject* rig = scene.CreateObject("Rig");
        orbit = rig->AddComponent<Orbit>();
        orbit->Data = {0, -0.25f, -5};
        follow = rig->AddComponent<OrbitFollow>();
        follow->Orbit = orbit;
        follow->Target = fox;
    }
    // The fox walks the way it faces at `speed` for `frames` frames.
    void Walk(int frames, float speed = 6) {
        for (int i = 0; i < frames; ++i) {
            fox->SetPosition(fox->position() + fox->forward() * (speed * kDt));
            engine.RunFrames(1, kDt);
        }
    }
    VirtualJoystick* CameraStick() {
        auto* stick = scene.CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
        stick->joystickName = "CameraJoystick";
        stick->keys = JoystickKeys::Camera;
        follow->Stick = stick;
        return stick;
    }
    Engine engine;
    Scene& scene;
    SceneObject* fox;
    Orbit* orbit;
    OrbitFollow* follow;
};

TEST_F(OrbitFollowTest, FollowsAWalkingAnimalRoundTheShortWayAndRestsBehindIt) {
    struct Case {
        float startAzimuth, foxYaw, expect;
    } cases[] = {
        {0, 90, 0.5f},          // walks to +x: the camera swings to stand at -x
        {0.9f, -170, 1.0556f},  // across the half-turn seam: continues past 1, not back through 0
        {0, 30, 1.0f / 6},
        {0, 0, 0},
    };
    engine.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foxYaw);
        orbit->Data.Azimuth = c.startAzimuth;
        fox->SetRotation(Quat::Euler(0, c.foxYaw, 0));
        Walk(600);
        EXPECT_NEAR(orbit->Data.Azimuth, c.expect, 2e-3f);
    }
    // Behind means the camera is on the far side of the fox's heading.
    Vec3 cam = orbit->object().position() - fox->position();
    Vec3 ahead = fox->forward();
    EXPECT_LT(Vec3::Dot(Vec3{cam.x, 0, cam.z}, Vec3{ahead.x, 0, ahead.z}), 0);
}

TEST_F(OrbitFollowTest, ASidewaysWalkTurnsTheCameraGentlyAndAWalkTowardsItNotAtAll) {
    struct Case {
        float foxYaw;  // the camera looks along +z
        float most;    // half turns the camera may turn in one second of walking
        float least;
    } cases[] = {
        {90, 0.1f, 0.05f},   // sideways: a wide curve, no spin
        {-60, 0.1f, 0.05f},  // ahead and to the left: the same cap
        {180, 0.0f, 0.0f},   // straight at the camera: it backs away
        {-135, 0.0f, 0.0f},  // towards it and aside
    };
    engine.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foxYaw);
        orbit->Data.Azimuth = 0;
        fox->SetRotation(Quat::Euler(0, c.foxYaw, 0));
        Walk(2);  // the first frames see where it stood
        const float before = orbit->Data.Azimuth;
        Walk(50);
        const float turned = std::fabs(orbit->Data.Azimuth - before);
        EXPECT_LE(turned, c.most + 1e-4f);
        EXPECT_GE(turned, c.least);
    }
}

TEST_F(OrbitFollowTest, APlayersTurnStaysUntilTheAnimalWalksOnAfterAPause) {
    CameraStick();
    engine.Start();
    engine.RunFrames(5, kDt);
    EXPECT_NEAR(orbit->Data.Azimuth, 0, 1e-4f);
    engine.input().KeyEvent("L", true);
    engine.RunFrames(50, kDt);
    engine.input().KeyEvent("L", false);
    engine.RunFrames(2, kDt);  // the stick reads the keys in its own step
    const float turned = orbit->Data.Azimuth;
    EXPECT_GT(std::fabs(turned), 0.2f) << "a second of full stick turns it";
    // The fox stands: the camera stays where the player put it, for good.
    engine.RunFrames(500, kDt);
    EXPECT_FLOAT_EQ(orbit->Data.Azimuth, turned) << "a standing animal does not pull the camera back";
    // Turned again, and the fox walks at once: the camera waits a while...
    engine.input().KeyEvent("J", true);
    engine.RunFrames(10, kDt);
    engine.input().KeyEvent("J", false);
    engine.RunFrames(2, kDt);
    const float second = orbit->Data.Azimuth;
    Walk(static_cast<int>(follow->RecenterDelay / kDt) - 5);
    EXPECT_FLOAT_EQ(orbit->Data.Azimuth, second) << "the player's turn is kept at first";
    // ...then comes round behind the walking fox.
    Walk(600);
    EXPECT_NEAR(orbit->Data.Azimuth, 0, 2e-3f);
}

TEST_F(OrbitFollowTest, FollowsOnlyWhileTheMovementStickIsHeld) {
    auto* move = scene.CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
    move->keys = JoystickKeys::Movement;
    follow->MoveStick = move;
    engine.Start();
    fox->SetRotation(Quat::Euler(0, 60, 0));
    // Pushed along (a knock, a slide) with the stick let go: no turn.
    Walk(100);
    EXPECT_FLOAT_EQ(orbit->Data.Azimuth, 0);
    engine.input().KeyEvent("W", true);
    Walk(100);
    EXPECT_GT(orbit->Data.Azimuth, 0.1f) << "walked on by the player: it follows";
}

}  // namespace
}  // namespace wh
