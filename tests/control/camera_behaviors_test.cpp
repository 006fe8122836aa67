// The panning camera: the smoothed start and braking, the speed limit, the
// bounds (inverted axes, crossed bounds, all zero) and the height and
// rotation it never touches.
#include "control/camera_behaviors.h"

#include <gtest/gtest.h>

#include "common/engine.h"

namespace wh {
namespace {

// A camera is panned over a scene with nothing else in it, and its speed and position are checked
// frame by frame. Some tests feed keys or a gamepad and run whole frames, so input sets a target
// speed, the speed eases towards it and the position follows. The bounds test sets the speed by
// hand and calls UpdatePosition directly, which leaves input and easing out.
constexpr float kDt = 0.02f;

class CameraBehaviorsTest : public ::testing::Test {
  protected:
    CameraBehaviorsTest() {
        Scene& s = engine.NewScene("Pan");
        cam = s.CreateObject("Camera");
        // A height and a tilt other than zero, so that a pan which changed either would be
        // noticed.
        cam->SetPosition({0, 12, 0});
        cam->SetEulerAngles({60, 20, 0});
        pan = cam->AddComponent<CameraBehaviors>();
        // Wide enough that no easing or speed test reaches them. They have to be set, since bounds
        // of zero hold the camera at the origin.
        pan->BoundLeft = -100;
        pan->BoundRight = 100;
        pan->BoundTop = -100;
        pan->BoundBottom = 100;
        engine.Start();
    }
    void Frame() { engine.RunFrames(1, kDt); }
    Engine engine;
    SceneObject* cam = nullptr;
    CameraBehaviors* pan = nullptr;
};

TEST_F(CameraBehaviorsTest, EasesIntoThePanAndBrakesTheSameWay) {
    const Quat rotation = cam->rotation();
    engine.input().KeyEvent("D", true);
    // Each frame keeps nine tenths of the speed and adds a tenth of the target, here 1: 0.1, then
    // 0.09 + 0.1 = 0.19, then 0.171 + 0.1 = 0.271. The whole speed goes into x although the camera
    // is turned by 20 degrees, so the pan follows the world's axes, not the view.
    const float expected[] = {0.1f, 0.19f, 0.271f};
    float x = 0;
    for (float e : expected) {
        Frame();
        EXPECT_NEAR(pan->speedX, e, 1e-5f);
        x += e;
        EXPECT_NEAR(cam->position().x, x, 1e-4f) << "units per frame, not per second";
    }
    EXPECT_EQ(pan->dest_speedX, 1);
    EXPECT_EQ(pan->speedZ, 0);
    engine.input().KeyEvent("D", false);
    Frame();
    EXPECT_NEAR(pan->speedX, 0.271f * 0.9f, 1e-5f) << "released: it brakes, it does not stop dead";
    x += 0.271f * 0.9f;
    EXPECT_NEAR(cam->position().x, x, 1e-4f);
    // The vertical axis pans along z; the height and the view stay.
    engine.input().KeyEvent("W", true);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(cam->position().z, 1);
    EXPECT_EQ(cam->position().y, 12);
    EXPECT_EQ(cam->rotation(), rotation);
}

TEST_F(CameraBehaviorsTest, TheSpeedStopsAtItsLimit) {
    pan->maxSpeed = 0.5f;
    engine.input().SetGamepad({-1, 1}, {0, 0});
    // Sixty frames of easing towards 1 would come to about 0.998, so exactly 0.5 shows a hard
    // limit, here on both signs at once.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(pan->speedX, -0.5f);
    EXPECT_FLOAT_EQ(pan->speedZ, 0.5f);
}

TEST_F(CameraBehaviorsTest, Bounds) {
    struct Case {
        const char* what;
        bool invertX;
        float left, right, startX, speedX, endX;
    } cases[] = {
        {"stops at the right bound", false, -10, 10, 9.95f, 0.1f, 10},
        {"stops at the left bound", false, -10, 10, -9.95f, -0.1f, -10},
        {"inside moves freely", false, -10, 10, 3, 0.1f, 3.1f},
        {"inverted: right input goes to -x", true, 10, -10, 0, 0.1f, -0.1f},
        {"inverted: stops at the second bound", true, 10, -10, -9.95f, 0.1f, -10},
        {"inverted: stops at the first bound", true, 10, -10, 9.95f, -0.1f, 10},
        {"crossed bounds: the second wins", false, 5, -5, 0, 0, -5},
    };
    // The step is added first and the bounds are applied after it: 9.95 + 0.1 = 10.05 is cut to
    // 10. Inverted, the step is subtracted and the first bound is the upper one: -9.95 - 0.1 =
    // -10.05 is held at -10. With crossed bounds 5 and -5, the first lifts 0 to 5, then the second
    // brings it down to -5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pan->InvertX = c.invertX;
        pan->BoundLeft = c.left;
        pan->BoundRight = c.right;
        pan->speedX = c.speedX;
        cam->SetPosition({c.startX, 12, 0});
        pan->UpdatePosition();
        EXPECT_NEAR(cam->position().x, c.endX, 1e-5f);
        EXPECT_EQ(cam->position().y, 12);
    }
    // The same on z: inverted, the vertical axis goes to -z and the first bound is the larger.
    pan->InvertZ = true;
    pan->BoundTop = 4;
    pan->BoundBottom = -4;
    pan->speedZ = 0.5f;
    // -3.8 - 0.5 = -4.3 passes the second bound and is held at -4.
    cam->SetPosition({0, 12, -3.8f});
    pan->UpdatePosition();
    EXPECT_NEAR(cam->position().z, -4, 1e-5f);
}

TEST_F(CameraBehaviorsTest, BoundsLeftAtZeroPinTheCameraAtTheOrigin) {
    pan->BoundLeft = pan->BoundRight = pan->BoundTop = pan->BoundBottom = 0;
    cam->SetPosition({7, 12, -3});
    // One frame is enough: the bounds move the camera at once, with no easing, and zero counts as
    // a real bound, not as "no limit".
    Frame();
    EXPECT_EQ(cam->position(), Vec3(0, 12, 0));
    engine.input().KeyEvent("D", true);
    engine.input().KeyEvent("W", true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(cam->position(), Vec3(0, 12, 0));
}

}  // namespace
}  // namespace wh
