// CharacterMotor on real physics: slip smoothing, gravity, the ground test,
// the jump's rise time, a motor without collider, and Move before creation.
#include <gtest/gtest.h>

#include "character/character_motor.h"
#include "common/engine.h"
#include "common/physics.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

// Runs a CharacterMotor inside a real engine and checks its public state after a chosen number of
// fixed-length frames. The fixture supplies one scene, a ground box and an animal with an optional
// capsule controller. Tests build their objects first, then start the engine, then issue Move or
// Jump and step frames, since smoothing and gravity advance only with frames. The slip test
// instead makes a fresh engine per case, so each starts from rest.
class MotorTest : public ::testing::Test {
  protected:
    MotorTest() : scene(engine.NewScene("Motor")) {}
    void Ground() {
        SceneObject* g = scene.CreateObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        g->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {100, 1, 100};
    }
    CharacterMotor* Animal(Vec3 at, bool withController = true) {
        SceneObject* a = scene.CreateObject("Animal");
        a->SetPosition(at);
        if (withController) {
            auto* cc = a->AddComponent<CharacterController>();
            cc->radius = 0.4f;
            cc->height = 1.2f;
            // Half the height of 1.2, so the capsule's bottom sits at the object's origin and
            // position().y reads as foot height.
            cc->center = {0, 0.6f, 0};
        }
        return a->AddComponent<CharacterMotor>();
    }
    Engine engine;
    Scene& scene;
};

TEST_F(MotorTest, SlipEasesTheHorizontalVelocityTowardsTheRequest) {
    struct Case {
        float dt;
        // The share is 10 * dt capped at 1: a 0.25 s frame would give 2.5, but the velocity must
        // not overshoot the request.
        float firstFrameShare;  // of the step change reached in the first frame
    } cases[] = {{1.0f / 60, 10.0f / 60}, {0.1f, 1.0f}, {0.25f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Engine e;
        Scene& s = e.NewScene("T");
        SceneObject* a = s.CreateObject("Animal");
        a->AddComponent<CharacterController>();
        auto* m = a->AddComponent<CharacterMotor>();
        e.Start();
        m->Move({6, 3, 0});
        e.RunFrames(1, c.dt);
        EXPECT_NEAR(m->moveDirection.x, 6 * c.firstFrameShare, 1e-3f);
        EXPECT_FLOAT_EQ(m->moveDirection.z, 0.0f);
        EXPECT_FLOAT_EQ(m->targetDirection.y, 3.0f) << "kept, but never used as vertical speed";
    }
}

TEST_F(MotorTest, StandsOnTheGroundAndMovesAtTheSmoothedSpeed) {
    Ground();
    CharacterMotor* m = Animal({0, 0.5f, 0});
    engine.Start();
    engine.RunFrames(30, 0.02f);
    ASSERT_TRUE(m->isGrounded);
    EXPECT_NEAR(m->gameObject()->position().y, 0.0f, 0.1f);
    EXPECT_NEAR(m->DistanceToGround, 0.6f, 0.05f) << "half the capsule's height";
    m->Move({4, 0, 0});
    engine.RunFrames(50, 0.02f);
    EXPECT_NEAR(m->moveDirection.x, 4.0f, 0.01f);
    EXPECT_NEAR(m->controller->velocity().x, 4.0f, 0.2f);
    // No frame runs before the checks, so Stop has to clear both vectors at once rather than ease
    // them down.
    m->Stop();
    EXPECT_EQ(m->moveDirection, Vec3::Zero());
    EXPECT_EQ(m->targetDirection, Vec3::Zero());
}

TEST_F(MotorTest, AJumpRisesForAboutTwentyNinetiethsOfASecond) {
    Ground();
    CharacterMotor* m = Animal({0, 0.1f, 0});
    engine.Start();
    engine.RunFrames(30, 1.0f / 60);
    ASSERT_TRUE(m->isGrounded);
    m->Jump(20);
    EXPECT_FLOAT_EQ(m->fallvelocity, 20.0f);
    // Rising time counted from the first frame whose ground test fails.
    float airborneRising = 0;
    float peak = 0;
    for (int i = 0; i < 120; ++i) {
        engine.RunFrames(1, 1.0f / 60);
        // Gravity takes 90 / 60 = 1.5 per frame; adding it back gives the speed before this
        // frame's pull, so the frame in which the rise ends still counts.
        if (!m->isGrounded && m->fallvelocity + 90.0f / 60 > 0) airborneRising += 1.0f / 60;
        peak = std::max(peak, m->gameObject()->position().y);
    }
    EXPECT_NEAR(airborneRising, 20.0f / 90.0f, 1.5f / 60);
    EXPECT_GT(peak, 1.5f);
    EXPECT_TRUE(m->isGrounded) << "landed again";
    EXPECT_LT(m->fallvelocity, 0.0f) << "not reset on landing";
    // In the air a jump does nothing.
    m->Jump(20);
    engine.RunFrames(1, 1.0f / 60);
    // Cleared by hand so that the refusal does not depend on the ground test of the frame just
    // run.
    m->isGrounded = false;
    const float before = m->fallvelocity;
    m->Jump(20);
    EXPECT_EQ(m->fallvelocity, before);
}

TEST_F(MotorTest, WithoutColliderItIsNeverGroundedAndFallsFasterAndFaster) {
    Ground();
    CharacterMotor* m = Animal({0, 0.0f, 0}, false);
    engine.Start();
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        engine.RunFrames(1, 0.02f);
        EXPECT_FALSE(m->isGrounded);
        EXPECT_LT(m->fallvelocity, last);
        last = m->fallvelocity;
        m->Jump(20);
        EXPECT_EQ(m->fallvelocity, last) << "cannot jump";
    }
    // Ten frames of 0.02 s at 90 per second squared give -18, so no refused jump left a trace.
    EXPECT_NEAR(last, -90.0f * 0.2f, 1e-3f);
    m->Move({1, 0, 0});
    EXPECT_EQ(m->targetDirection, Vec3::Zero()) << "no controller: Move does nothing";
}

TEST_F(MotorTest, MoveBeforeCreationFoundTheControllerDoesNothing) {
    SceneObject* a = nullptr;
    CharacterMotor* m = nullptr;
    {
        // While this is held the motor has not looked up its controller, although the object
        // already has one.
        SceneRuntime::SuspendActivation hold(scene);
        a = scene.CreateObject("Animal");
        a->AddComponent<CharacterController>();
        m = a->AddComponent<CharacterMotor>();
        m->Move({3, 0, 0});
        EXPECT_EQ(m->targetDirection, Vec3::Zero());
    }
    engine.Start();
    // The early request was dropped, not queued, so it must be made again.
    m->Move({3, 0, 0});
    EXPECT_EQ(m->targetDirection, (Vec3{3, 0, 0}));
}

}  // namespace
}  // namespace wh
