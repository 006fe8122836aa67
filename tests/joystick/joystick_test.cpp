// Headless tests of the virtual joysticks: axis values from touches, the move
// and move-end events, the speed factors driving the target, the keyboard
// and gamepad standing in for a finger, axes that stay finite and within
// range whatever they are fed, and subscriptions that end safely.
#include "common/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/engine.h"
#include "common/physics.h"
#include "common/scene.h"

namespace wh::test {
namespace {

class JoystickTest : public ::testing::Test {
  protected:
    JoystickTest() {
        scene_ = &engine_.NewScene("Sticks");
        animal_ = scene_->CreateObject("Fox");
        stick_ = scene_->CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
        stick_->joystickName = "MovementJoystick";
        stick_->center = {0.25f, 0.25f};  // (320, 180) on 1280 x 720
        stick_->radius = 100;             // 100 px at 720 high
        stick_->target = animal_;
        stick_->actionX = JoystickAction::Turn;
        stick_->actionY = JoystickAction::Forward;
        moves_ = JoystickEvents::OnMove(
            [this](const MovingJoystick& m) { log_.push_back("move " + m.joystickName); });
        ends_ = JoystickEvents::OnMoveEnd(
            [this](const MovingJoystick& m) { log_.push_back("end " + m.joystickName); });
        engine_.Start();
    }
    void Frame() { engine_.Frame(0.02f); }

    Engine engine_;
    Scene* scene_;
    SceneObject* animal_;
    VirtualJoystick* stick_;
    std::vector<std::string> log_;
    JoystickSubscription moves_, ends_;
};

TEST_F(JoystickTest, TouchGivesAxisValuesAndOneMoveEventPerFrameThenOneEnd) {
    InputState& in = engine_.input();
    in.TouchEvent(1, {320 + 50, 180}, TouchPhase::Began);  // half the radius to the right
    Frame();
    EXPECT_NEAR(stick_->axisX(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick_->axisY(), 0, 1e-5f);
    in.TouchEvent(1, {320, 180 + 300}, TouchPhase::Moved);  // beyond the radius: clamped
    Frame();
    EXPECT_NEAR(stick_->axisY(), 1, 1e-5f);
    Frame();  // held still off centre: still moving
    in.TouchEvent(1, {320, 480}, TouchPhase::Ended);
    Frame();
    Frame();
    EXPECT_EQ(stick_->axis(), Vec2(0, 0));
    EXPECT_EQ(log_, (std::vector<std::string>{"move MovementJoystick", "move MovementJoystick",
                                              "move MovementJoystick", "end MovementJoystick"}));
    // A touch outside the stick's area does not grab it.
    in.TouchEvent(2, {1200, 600}, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(stick_->isTouched());
}

TEST_F(JoystickTest, SpeedFactorsSetByAListenerScaleTheMotion) {
    // The gait a listener chooses applies in the same frame.
    auto gait = JoystickEvents::OnMove([](const MovingJoystick& m) {
        m.joystick->speedX = 40;
        m.joystick->speedY = 10;
    });
    stick_->scaleX = 3;
    stick_->scaleY = 0.6f;
    InputState& in = engine_.input();
    in.TouchEvent(1, {320, 180 + 100}, TouchPhase::Began);  // full forward
    for (int i = 0; i < 50; ++i) Frame();                   // one second
    EXPECT_NEAR(animal_->position().z, 10 * 0.6f, 1e-3f);   // 6 units per second running
    EXPECT_NEAR(animal_->position().x, 0, 1e-4f);
    in.TouchEvent(1, {320 + 100, 180}, TouchPhase::Moved);  // full right: turn only
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_NEAR(animal_->eulerAngles().y, 40 * 3, 0.05f);  // 120 degrees per second
    EXPECT_NEAR(animal_->position().z, 6, 1e-3f);
}

TEST_F(JoystickTest, KeysDriveTheSticksAndRaiseTheSameEvents) {
    auto* cam = scene_->CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
    cam->joystickName = "CameraJoystick";
    cam->keys = JoystickKeys::Camera;
    cam->center = {0.8f, 0.25f};
    cam->area = {0.5f, 0, 0.5f, 0.6f};
    Frame();
    InputState& in = engine_.input();
    in.KeyEvent("W", true);
    Frame();
    EXPECT_NEAR(stick_->axisY(), 1, 1e-5f);
    in.KeyEvent("D", true);  // diagonal: kept within the unit circle
    Frame();
    EXPECT_NEAR(stick_->axis().Length(), 1, 1e-4f);
    in.KeyEvent("W", false);
    in.KeyEvent("D", false);
    in.KeyEvent("L", true);
    Frame();
    EXPECT_EQ(stick_->axis(), Vec2(0, 0));
    EXPECT_NEAR(cam->axisX(), 1, 1e-5f);
    in.KeyEvent("L", false);
    in.SetGamepad({0, 0}, {0, -0.5f});  // right stick down
    Frame();
    EXPECT_NEAR(cam->axisY(), -0.5f, 1e-5f);
    in.SetGamepad({}, {});
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"move MovementJoystick", "move MovementJoystick",
                                              "end MovementJoystick", "move CameraJoystick",
                                              "move CameraJoystick", "end CameraJoystick"}));
}

// Whatever a stick is fed (a touch dragged to 1e300, NaN from a driver, an
// infinite gamepad axis), its axes stay finite in [-1, 1] and its target's
// transform stays finite.
TEST_F(JoystickTest, AxesStayFiniteAndWithinTheUnitCircleWhateverTheyAreFed) {
    auto* cam = scene_->CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
    cam->keys = JoystickKeys::Camera;
    cam->area = {0.5f, 0, 0.5f, 0.6f};
    cam->target = animal_;
    cam->actionX = JoystickAction::Turn;
    cam->actionY = JoystickAction::Pitch;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max(), h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vec2 touch;  // where the grabbing finger is dragged (from the centre)
        Vec2 left, right;
        Vec2 movement, camera;  // the axes then
    };
    const Case cases[] = {
        {"touch dragged to +inf (1e300 as a float)", {inf, 180}, {}, {}, {1, 0}, {}},
        {"touch dragged to -inf, -inf", {-inf, -inf}, {}, {}, {-h, -h}, {}},
        {"touch dragged to the largest float", {big, big}, {}, {}, {h, h}, {}},
        {"touch at NaN", {nan, 180}, {}, {}, {0, 0}, {}},
        {"gamepad NaN", {}, {nan, nan}, {nan, 0.5f}, {0, 0}, {0, 0.5f}},
        {"gamepad inf", {}, {inf, -inf}, {-inf, big}, {h, -h}, {-1, 0}},
    };
    InputState& in = engine_.input();
    for (const Case& c : cases) {
        in.ClearAll();
        Frame();
        const bool touch = c.touch != Vec2(0, 0);
        if (touch) {
            in.TouchEvent(1, {320, 180}, TouchPhase::Began);
            Frame();
            in.TouchEvent(1, c.touch, TouchPhase::Moved);
        }
        in.SetGamepad(c.left, c.right);
        for (int i = 0; i < 3; ++i) Frame();
        for (const VirtualJoystick* j : {stick_, cam}) {
            EXPECT_TRUE(std::isfinite(j->axisX()) && std::isfinite(j->axisY())) << c.what;
            EXPECT_LE(j->axis().Length(), 1.0001f) << c.what;
        }
        EXPECT_NEAR(stick_->axisX(), c.movement.x, 1e-4f) << c.what;
        EXPECT_NEAR(stick_->axisY(), c.movement.y, 1e-4f) << c.what;
        EXPECT_NEAR(cam->axisX(), c.camera.x, 1e-4f) << c.what;
        EXPECT_NEAR(cam->axisY(), c.camera.y, 1e-4f) << c.what;
        const Vec3 p = animal_->position(), e = animal_->eulerAngles();
        for (float v : {p.x, p.y, p.z, e.x, e.y, e.z}) EXPECT_TRUE(std::isfinite(v)) << c.what;
        if (touch) in.TouchEvent(1, c.touch, TouchPhase::Ended);
    }
}

TEST_F(JoystickTest, EndedSubscriptionsAreNotCalledEvenDuringADispatch) {
    int first = 0, second = 0;
    JoystickSubscription b;
    JoystickSubscription a = JoystickEvents::OnMove([&](const MovingJoystick&) {
        ++first;
        b.Reset();  // removes a listener that comes later in this dispatch
    });
    b = JoystickEvents::OnMove([&](const MovingJoystick&) { ++second; });
    engine_.input().KeyEvent("W", true);
    Frame();
    Frame();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    int before = JoystickEvents::listenerCount();
    {
        JoystickSubscription scoped = JoystickEvents::OnMoveEnd([](const MovingJoystick&) {});
        EXPECT_EQ(JoystickEvents::listenerCount(), before + 1);
    }
    EXPECT_EQ(JoystickEvents::listenerCount(), before);
    // A stick removed while held ends its motion without a dangling handle.
    Ref<VirtualJoystick> handle;
    auto keep = JoystickEvents::OnMoveEnd([&](const MovingJoystick& m) { handle = m.joystick; });
    scene_->Destroy(stick_->gameObject());
    Frame();
    EXPECT_FALSE(handle);
}

TEST_F(JoystickTest, MovementStopsWhenTheTargetIsGone) {
    engine_.input().KeyEvent("W", true);
    Frame();
    scene_->Destroy(animal_);
    Frame();
    Frame();  // no crash, still raising events
    EXPECT_FALSE(stick_->target);
    EXPECT_EQ(log_.size(), 3u);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

// With a character controller the stick moves through physics: the animal
// falls to the ground under gravity, then walks forward on it.
TEST(JoystickCharacter, MovesACharacterControllerWithGravity) {
    Engine engine;
    Scene& s = engine.NewScene("Ground");
    SceneObject* ground = s.CreateObject("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    SceneObject* fox = s.CreateObject("Fox");
    fox->SetPosition({0, 3, 0});
    auto* cc = fox->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.2f;
    auto* stick = s.CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
    stick->target = fox;
    stick->actionX = JoystickAction::Turn;
    stick->actionY = JoystickAction::Forward;
    stick->speedX = 20;
    stick->speedY = 5;  // walking gait: 3 units per second with the default scale
    engine.Start();
    engine.input().SetGamepad({0, 0.001f}, {});  // a touch of the stick: below the dead zone
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    EXPECT_NEAR(fox->position().y, 0.6f, 0.15f) << "stands on the ground";
    EXPECT_NEAR(fox->position().z, 0, 1e-3f);
    engine.input().KeyEvent("W", true);
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    EXPECT_NEAR(fox->position().z, 3, 0.2f);
    EXPECT_NEAR(fox->position().y, 0.6f, 0.15f);
}

}  // namespace
}  // namespace wh::test
