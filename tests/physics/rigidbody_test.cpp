// Rigid bodies: falling and resting, force modes, the explosion push,
// kinematic bodies following their object, and loading from scene data.
#include <cmath>

#include "physics/physics_fixture.h"

namespace wh::test {
namespace {

// Advances bodies in steps of 0.02 s and compares their poses and velocities with values worked
// out by hand, or with a second body that should behave alike. Ball makes the usual subject, a
// sphere of radius 0.5 whose mass and gravity are set before the engine starts. The tests then
// apply a force or velocity and run at least one step before reading the outcome. Pose flows both
// ways: the simulation writes it to the object of a dynamic body, while setting the object's
// position moves the body. The last test loads its components from scene text instead of building
// them in code.
SceneObject* Ball(PhysicsScene& t, const std::string& name, Vec3 pos, float mass = 1, bool gravity = true) {
    SceneObject* o = t.scene.CreateObject(name);
    o->SetPosition(pos);
    o->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = gravity;
    return o;
}

TEST(RigidbodyTest, FallsRestsOnTheFloorAndWritesItsPoseBack) {
    PhysicsScene t;
    t.Floor();
    SceneObject* crate = t.Box("Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    t.engine.Start();
    // Ten steps are 0.2 s, enough for free fall to reach about -2 m/s, which leaves a margin over
    // the -1 asked for.
    t.Run(10);
    EXPECT_LT(crate->position().y, 5.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    t.Run(200);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    EXPECT_LT(rb->velocity().Length(), 0.05f);
    // Moving the object by hand teleports the body.
    crate->SetPosition({3, 2, 0});
    t.Run(1);
    EXPECT_NEAR(crate->position().x, 3, 1e-3f);
    // The crate had come to rest before the move, so being lower than 2 after one step shows that
    // the body is falling again and does not hang where it was put.
    EXPECT_LT(crate->position().y, 2.0f);
}

TEST(RigidbodyTest, ForceModesChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectVx;  // after one 0.02 s step, for a force of 10 on mass 2
    };
    // Force and Impulse are divided by the mass, Acceleration and VelocityChange are not; Force
    // and Acceleration are also scaled by the step. A value of 10 on mass 2 thus gives 0.1, 0.2, 5
    // and 10 in the order listed.
    for (Case c : {Case{ForceMode::Force, 10.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 10.0f * 0.02f},
                   Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
        // A fresh scene for each mode, so that no speed carries over. Gravity is off and nothing
        // else is in the scene, so the force is all that changes the velocity.
        PhysicsScene t;
        SceneObject* b = Ball(t, "Ball", {0, 0, 0}, 2, false);
        t.engine.Start();
        auto* rb = b->GetComponent<Rigidbody>();
        rb->AddForce({10, 0, 0}, c.mode);
        t.Run(1);
        EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-3f) << static_cast<int>(c.mode);
        t.Run(1);  // continuous forces last one step
        EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-3f) << static_cast<int>(c.mode);
    }
    PhysicsScene t;
    SceneObject* b = Ball(t, "Spinner", {0, 0, 0}, 1, false);
    t.engine.Start();
    auto* rb = b->GetComponent<Rigidbody>();
    rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    t.Run(10);
    EXPECT_NEAR(rb->angularVelocity().y, 5, 0.1f);
    Quat r = b->rotation();
    // Spinning at about 5 rad/s for 0.2 s turns the ball by some 57 degrees, so the bound of 10
    // only asks that the spin reaches the object's rotation.
    EXPECT_GT(Quat::Angle(r, Quat::Identity()), 10.0f);
    // The old spin is cleared and a step is run before the new torque, so any spin seen afterwards
    // could only come from a torque that got past the freeze.
    rb->freezeRotation = true;
    rb->SetAngularVelocity({0, 0, 0});
    t.Run(1);
    rb->AddTorque({0, 50, 0}, ForceMode::Impulse);
    t.Run(5);
    EXPECT_LT(rb->angularVelocity().Length(), 1e-3f);
}

// A body whose only collider is a trigger (a projectile) meets nothing in the
// simulation; it must still move as a body that meets nothing would: gravity,
// drag, forces and spin, waking and sleeping.
TEST(RigidbodyTest, ABodyWithOnlyATriggerMovesAsOneThatMeetsNothing) {
    PhysicsScene t;
    // Both bodies get the same mass, drag and start height and differ only in the trigger flag and
    // in x. At 20 m apart with no floor, the solid one meets nothing either, which makes it the
    // reference.
    auto make = [&](const std::string& name, float x, bool trigger) {
        SceneObject* o = t.scene.CreateObject(name);
        o->SetPosition({x, 50, 0});
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = 0.05f;  // as small as the stand-in shape of a body without solids
        c->isTrigger = trigger;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2;
        rb->drag = 0.5f;
        rb->angularDrag = 0.2f;
        return rb;
    };
    Rigidbody* solid = make("Solid", 0, false);
    Rigidbody* shot = make("Shot", 20, true);
    t.engine.Start();
    // Takes off the 20 m offset and compares the whole state of motion, including sleep. It only
    // shows that the two agree, so two bodies that both failed to move would pass; the separate
    // checks on the shot after some of the calls rule that out.
    auto same = [&](const char* when) {
        Vec3 a = solid->position(), b = shot->position() - Vec3(20, 0, 0);
        EXPECT_LT(Vec3::Distance(a, b), 1e-3f) << when << ": " << a << " vs " << b;
        EXPECT_LT(Vec3::Distance(solid->velocity(), shot->velocity()), 1e-3f) << when;
        EXPECT_LT(Vec3::Distance(solid->angularVelocity(), shot->angularVelocity()), 1e-3f) << when;
        EXPECT_LT(Quat::Angle(solid->object().rotation(), shot->object().rotation()), 0.05f) << when;
        EXPECT_EQ(solid->IsSleeping(), shot->IsSleeping()) << when;
    };
    for (Rigidbody* rb : {solid, shot}) {
        rb->SetVelocity({3, 4, 0});
        rb->AddTorque({0, 2, 1}, ForceMode::VelocityChange);
    }
    t.Run(30);
    same("falling");
    EXPECT_GT(shot->position().x, 21.0f);  // it flew
    for (Rigidbody* rb : {solid, shot}) {
        // Both kinds of push land in the same step: the force adds 40 / 2 * 0.02 = 0.4 m/s along
        // z, the impulse 5 / 2 = 2.5 m/s along x.
        rb->AddForce({0, 0, 40}, ForceMode::Force);
        rb->AddForce({5, 0, 0}, ForceMode::Impulse);
    }
    t.Run(20);
    same("pushed");
    // Held still without gravity, both fall asleep after the same while; a push wakes them.
    for (Rigidbody* rb : {solid, shot}) {
        // Gravity has to go as well as the velocities, since with no floor the bodies would start
        // falling again and never sleep.
        rb->useGravity = false;
        rb->SetVelocity(Vec3::Zero());
        rb->SetAngularVelocity(Vec3::Zero());
    }
    t.Run(150);
    same("resting");
    EXPECT_TRUE(shot->IsSleeping());
    // The bodies are asleep at this point, so the push has to wake them by itself; nothing else
    // here does.
    for (Rigidbody* rb : {solid, shot}) rb->AddForce({0, 1, 0}, ForceMode::VelocityChange);
    t.Run(5);
    same("woken");
    EXPECT_FALSE(shot->IsSleeping());
}

TEST(RigidbodyTest, ExplosionThrowsBodiesAwayFromTheCentreAndUpward) {
    PhysicsScene t;
    t.Floor();
    // The balls lie 2, 3.5 and 8 from the centre of the blast, whose radius is 5, so the last is
    // out of reach. Near is on the x axis and Far on the z axis, which lets each direction be
    // checked by one component.
    SceneObject* nearBall = Ball(t, "Near", {2, 0.5f, 0});
    SceneObject* farBall = Ball(t, "Far", {0, 0.5f, -3.5f});
    SceneObject* outside = Ball(t, "Outside", {8, 0.5f, 0});
    t.engine.Start();
    t.Run(5);
    // The centre is level with the balls at y = 0.5, so a plain push would be horizontal; the
    // upward argument of 3 is what lifts them.
    for (SceneObject* o : {nearBall, farBall, outside})
        o->GetComponent<Rigidbody>()->AddExplosionForce(500, {0, 0.5f, 0}, 5, 3, ForceMode::Force);
    t.Run(1);
    Vec3 vn = nearBall->GetComponent<Rigidbody>()->velocity();
    Vec3 vf = farBall->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(vn.x, 0.5f);  // away from the centre...
    EXPECT_GT(vn.y, 0.5f);  // ...and up, from the lowered centre
    EXPECT_LT(std::fabs(vn.z), 1e-3f);
    EXPECT_LT(vf.z, -0.1f);
    EXPECT_GT(vf.y, 0.0f);
    EXPECT_GT(vn.Length(), vf.Length());  // it falls off with the distance
    EXPECT_LT(outside->GetComponent<Rigidbody>()->velocity().Length(), 1e-3f);
    t.Run(20);
    EXPECT_GT(nearBall->position().x, 2.1f);
}

TEST(RigidbodyTest, KinematicBodiesFollowTheirObjectAndPushDynamicOnes) {
    PhysicsScene t;
    t.Floor();
    SceneObject* paddle = t.Box("Paddle", {-2, 0.5f, 0}, {0.5f, 1, 2});
    paddle->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* ball = Ball(t, "Ball", {0, 0.5f, 0});
    t.engine.Start();
    t.Run(5);
    // The paddle goes 0.06 per step, which is 3 m/s, and 50 steps take it from x = -2 to 1. One
    // big jump would carry it past the ball instead of into it, so a step follows each small move.
    for (int i = 0; i < 50; ++i) {
        paddle->SetPosition(paddle->position() + Vec3(0.06f, 0, 0));
        t.Run(1);
    }
    EXPECT_NEAR(paddle->position().x, 1.0f, 1e-4f);  // the kinematic body is where its object is
    EXPECT_NEAR(paddle->position().y, 0.5f, 1e-4f);
    EXPECT_GT(ball->position().x, 1.2f);  // and it pushed the ball ahead of it
    RaycastHit hit;
    // Queries must see the kinematic body at its new place too: the ray comes down at x = 1, where
    // the paddle ended.
    ASSERT_TRUE(Physics::Raycast(t.scene, {1, 5, 0}, Vec3::Down(), hit));
    EXPECT_EQ(hit.object, paddle);
}

TEST(SceneDataTest, PhysicsComponentsLoadWithTheirFields) {
    Engine engine;
    std::vector<std::string> errors;
    // The text covers the different forms a field can take: numbers, flags, arrays read as
    // vectors, and an axis given by its letter. Rock carries two colliders on one object, which
    // must load as well.
    bool ok = engine.LoadSceneFromText(R"({ "name": "P", "objects": [
        { "name": "Ground", "components": [ { "type": "TerrainCollider", "width": 17, "depth": 9,
              "size": [16, 8], "hillsAmplitude": 2, "hillsWavelength": 6, "seed": 3 } ] },
        { "name": "Crate", "position": [2, 5, 2], "components": [
            { "type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0] },
            { "type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false, "freezeRotation": true } ] },
        { "name": "Pole", "components": [ { "type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": "Z",
              "isTrigger": true } ] },
        { "name": "Rock", "components": [ { "type": "MeshCollider", "mesh": "Cube" },
                                          { "type": "SphereCollider", "radius": 2 } ] },
        { "name": "Fox", "position": [4, 6, 4], "components": [
            { "type": "CharacterController", "radius": 0.3, "height": 1.2, "stepOffset": 0.25, "slopeLimit": 50,
              "skinWidth": 0.05, "minMoveDistance": 0.002 },
            { "type": "NavMeshAgent", "speed": 5, "stoppingDistance": 1.5, "radius": 0.3 } ] } ] })",
                                       "scenes/p.json", &errors);
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0]);
    Scene& s = *engine.scene();
    auto* tc = s.FindFirst<TerrainCollider>();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->heightfield().width, 17);
    // The data holds no height samples, only the amplitude, wavelength and seed of the hills, so
    // relief above 0.5 shows that the heights were generated from them.
    EXPECT_GT(tc->heightfield().maxHeight(), 0.5f);
    auto* rb = s.FindFirst<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_EQ(s.FindByName("Crate")->GetComponent<BoxCollider>()->size, Vec3(1, 2, 1));
    auto* cap = s.FindFirst<CapsuleCollider>();
    EXPECT_EQ(cap->direction, Axis::Z);
    EXPECT_TRUE(cap->isTrigger);
    auto* cc = s.FindFirst<CharacterController>();
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.25f);
    EXPECT_FLOAT_EQ(cc->slopeLimit, 50);
    // The controller is a collider: the game finds it as one.
    EXPECT_EQ(s.FindByName("Fox")->GetComponent<Collider>(), cc);
    engine.RunFrames(60, 0.02f);
    // The crate hangs clear of the ground, so it stays at y = 5 only if the loaded useGravity
    // value reaches the simulation.
    EXPECT_NEAR(s.FindByName("Crate")->position().y, 5, 1e-3f);  // no gravity
    // Nothing in this scene drives the controller, so the check accepts any state except rising in
    // the air.
    EXPECT_TRUE(cc->isGrounded() || cc->velocity().y <= 0);

    // Bad field values are load errors naming the field.
    errors.clear();
    // The scene is well formed apart from the direction, as W is no axis, so the failure can only
    // come from that field.
    EXPECT_FALSE(engine.LoadSceneFromText(R"({ "name": "Q", "objects": [ { "name": "A", "components": [
        { "type": "CapsuleCollider", "direction": "W" } ] } ] })",
                                          "scenes/q.json", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("direction"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace wh::test
