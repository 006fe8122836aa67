// OrbitFollow: the camera eases round behind the animal the short way, and
// the camera stick turns it without the easing pulling back.
#include "control/orbit_follow.h"

#include <gtest/gtest.h>

#include "common/engine.h"
#include "common/joystick.h"
#include "control/orbit.h"

namespace wh {
namespace {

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
    Engine engine;
    Scene& scene;
    SceneObject* fox;
    Orbit* orbit;
    OrbitFollow* follow;
};

TEST_F(OrbitFollowTest, EasesBehindTheAnimalTheShortWayRound) {
    struct Case {
        float startAzimuth, foxYaw, expect;
    } cases[] = {
        {0, 90, 0.5f},          // fox turns to +x: the camera swings to stand at -x
        {0.9f, -170, 1.0556f},  // across the half-turn seam: continues past 1, not back through 0
        {0, 0, 0},
    };
    engine.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foxYaw);
        orbit->Data.Azimuth = c.startAzimuth;
        fox->SetRotation(Quat::Euler(0, c.foxYaw, 0));
        engine.RunFrames(200, 0.02f);
        EXPECT_NEAR(orbit->Data.Azimuth, c.expect, 2e-3f);
    }
    // Behind means the camera is on the far side of the fox's heading.
    Vec3 cam = orbit->object().position() - fox->position();
    Vec3 ahead = fox->forward();
    EXPECT_LT(Vec3::Dot(Vec3{cam.x, 0, cam.z}, Vec3{ahead.x, 0, ahead.z}), 0);
}

TEST_F(OrbitFollowTest, TheStickTurnsTheHeadingAndTheEasingWaits) {
    auto* stick = scene.CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
    stick->joystickName = "CameraJoystick";
    stick->keys = JoystickKeys::Camera;
    follow->Stick = stick;
    engine.Start();
    engine.RunFrames(5, 0.02f);
    EXPECT_NEAR(orbit->Data.Azimuth, 0, 1e-4f);
    engine.input().KeyEvent("L", true);
    engine.RunFrames(50, 0.02f);
    float turned = orbit->Data.Azimuth;
    EXPECT_GT(std::fabs(turned), 0.2f) << "a second of full stick turns it";
    engine.input().KeyEvent("L", false);
    engine.RunFrames(2, 0.02f);
    float afterRelease = orbit->Data.Azimuth;
    engine.RunFrames(300, 0.02f);
    EXPECT_NEAR(orbit->Data.Azimuth, 0, 1e-3f) << "released: back behind the fox";
    EXPECT_NE(afterRelease, 0);
}

}  // namespace
}  // namespace wh
