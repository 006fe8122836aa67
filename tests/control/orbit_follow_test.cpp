// OrbitFollow: the camera eases round behind the animal the short way and
// comes to rest there, the camera stick turns it without the easing pulling
// back, and a movement stick held sideways or back holds the easing.
#include "control/orbit_follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

TEST_F(OrbitFollowTest, TheMovementStickHeldAwayFromForwardHoldsTheEasing) {
    auto* move = scene.CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
    move->keys = JoystickKeys::Movement;
    follow->MoveStick = move;
    engine.Start();
    fox->SetRotation(Quat::Euler(0, 180, 0));  // turned round to face the camera
    struct Step {
        const char* keys;
        bool eases;
    } steps[] = {{"S", false}, {"D", false}, {"SD", false}, {"WD", true}, {"", true}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.keys);
        for (const char* k : {"W", "A", "S", "D"})
            engine.input().KeyEvent(k, std::string(st.keys).find(k[0]) != std::string::npos);
        engine.RunFrames(1, 0.02f);  // the stick reads the keys in its own step
        const float before = orbit->Data.Azimuth;
        engine.RunFrames(5, 0.02f);
        if (st.eases) {
            EXPECT_GT(std::fabs(orbit->Data.Azimuth - before), 0.01f);
        } else {
            EXPECT_EQ(orbit->Data.Azimuth, before);
        }
    }
    // Released, it comes to rest exactly behind, not creeping on for ever.
    engine.RunFrames(200, 0.02f);
    EXPECT_FLOAT_EQ(std::fabs(orbit->Data.Azimuth), 1.0f);
}

}  // namespace
}  // namespace wh
