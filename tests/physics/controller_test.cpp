// The character controller: landing, sliding, steps, slopes, hit callbacks.
#include <algorithm>
#include <cmath>

#include "physics/physics_fixture.h"

namespace wh::test {
namespace {

TEST(CharacterControllerTest, DroppedOnTerrainLandsIsGroundedAndStaysPut) {
    PhysicsScene t;
    Heightfield hf = Heightfield::Hills(65, 65, {64, 64}, 3.0f, 20.0f, 4);
    SceneObject* terrain = t.Terrain(hf, {-32, 0, -32});
    Walker* w = t.Character("Fox", {3, 8, 5});
    t.engine.Start();
    t.Run(150);
    auto* cc = w->GetComponent<CharacterController>();
    ASSERT_TRUE(cc->isGrounded());
    EXPECT_GT(cc->groundNormal().y, 0.5f);
    float ground = terrain->GetComponent<TerrainCollider>()->SampleHeight(w->position());
    // The capsule rests on the surface: its bottom is at most a few centimetres off
    // the height under its centre (a slope touches the rounded bottom off-centre).
    EXPECT_NEAR(FeetY(w), ground, 0.08f);
    Vec3 rest = w->position();
    t.Run(100);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_LT(Vec3::Distance(w->position(), rest), 1e-3f);
    EXPECT_LT(cc->velocity().Length(), 0.05f);
}

TEST(CharacterControllerTest, SlidesAlongAWallHitAtFortyFiveDegrees) {
    PhysicsScene t;
    t.Floor();
    t.Box("Wall", {0, 1, 3}, {40, 2, 1});  // its face at z = 2.5
    Walker* w = t.Character("Fox", {0, 0, 0});
    w->velocity = Vec3(1, 0, 1).Normalized() * 4.0f;
    t.engine.Start();
    t.Run(100);  // 2 s: 5.7 m along x if sliding freely after the hit
    Vec3 p = w->position();
    EXPECT_LE(p.z, 2.5f - 0.4f + 0.01f);
    EXPECT_GT(p.z, 2.5f - 0.4f - 0.05f);
    EXPECT_GT(p.x, 4.0f);  // kept going along the wall
    EXPECT_TRUE(HasFlag(w->GetComponent<CharacterController>()->collisionFlags(), CollisionFlags::Sides));
}

TEST(CharacterControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Case {
        float step;
        bool climbs;
    };
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.4f, false}, Case{0.8f, false}}) {
        PhysicsScene t;
        t.Floor();
        t.Box("Step", {5, c.step * 0.5f, 0}, {6, c.step, 6});  // from x = 2 to 8
        Walker* w = t.Character("Fox", {0, 0, 0});
        w->GetComponent<CharacterController>()->stepOffset = 0.3f;
        w->velocity = {3, 0, 0};
        t.engine.Start();
        t.Run(75);  // 1.5 s: would reach x = 4.5
        if (c.climbs) {
            EXPECT_GT(w->position().x, 4.0f) << c.step;
            EXPECT_NEAR(FeetY(w), c.step, 0.02f) << c.step;
        } else {
            EXPECT_LT(w->position().x, 2.0f - 0.4f + 0.02f) << c.step;
            EXPECT_NEAR(FeetY(w), 0, 0.02f) << c.step;
        }
        EXPECT_TRUE(w->GetComponent<CharacterController>()->isGrounded()) << c.step;
    }
}

TEST(CharacterControllerTest, StopsOnSlopesSteeperThanTheLimit) {
    struct Case {
        float degrees;
        bool terrain;
        bool climbs;
    };
    for (Case c :
         {Case{30, false, true}, Case{60, false, false}, Case{30, true, true}, Case{60, true, false}}) {
        PhysicsScene t;
        float tanA = std::tan(c.degrees * kDeg2Rad);
        if (c.terrain) {
            // Flat until x = 4 (local 24), then rising at the slope's angle.
            Heightfield hf = Heightfield::FromFunction(
                129, 33, {64, 16}, [&](float x, float) { return std::max(0.0f, x - 24.0f) * tanA; });
            t.Terrain(hf, {-20, 0, -8});
        } else {
            t.Floor();
            // A long box tilted about z: its top face is the slope, meeting the floor near x = 4.
            float len = 20;
            Quat q = Quat::Euler(0, 0, c.degrees);
            Vec3 up = q * Vec3::Up(), along = q * Vec3::Right();
            Vec3 centre = Vec3(4, 0, 0) + along * (len * 0.5f) - up * 0.5f;
            t.Box("Ramp", centre, {len, 1, 6}, q);
        }
        Walker* w = t.Character("Fox", {0, 0, 0});
        auto* cc = w->GetComponent<CharacterController>();
        cc->slopeLimit = 45;
        w->velocity = {3, 0, 0};
        t.engine.Start();
        t.Run(100);
        std::string what = std::to_string(c.degrees) + (c.terrain ? " terrain" : " box");
        if (c.climbs) {
            EXPECT_GT(w->position().x, 5.0f) << what;
            EXPECT_GT(FeetY(w), (w->position().x - 4.5f) * tanA) << what;
        } else {
            EXPECT_LT(w->position().x, 4.6f) << what;
            EXPECT_LT(FeetY(w), 0.45f) << what;  // at most the step offset up the foot of the slope
        }
    }
}

TEST(CharacterControllerTest, HitCallbackCarriesTheMovesDirectionAndPushesNothing) {
    PhysicsScene t;
    t.Floor();
    SceneObject* crate = t.Box("Crate", {2, 0.5f, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->mass = 1;
    Walker* w = t.Character("Fox", {0, 0, 0});
    w->velocity = {2, 0, 0};
    t.engine.Start();
    t.Run(10);  // the crate settles
    Vec3 crateStart = crate->position();
    w->hits.clear();
    t.Run(100);
    const ControllerColliderHit* onCrate = nullptr;
    for (auto& h : w->hits)
        if (h.object == crate) onCrate = &h;
    ASSERT_NE(onCrate, nullptr);
    EXPECT_EQ(onCrate->collider, crate->GetComponent<BoxCollider>());
    EXPECT_EQ(onCrate->rigidbody, rb);
    EXPECT_EQ(onCrate->controller, w->GetComponent<CharacterController>());
    // The walker presses down while grounded: its moves go along (2, -1, 0).
    Vec3 wantDir = Vec3(2, -1, 0).Normalized();
    EXPECT_LT(Vec3::Distance(onCrate->moveDirection, wantDir), 1e-3f);
    EXPECT_NEAR(onCrate->moveLength, Vec3(2, -1, 0).Length() * 0.02f, 1e-4f);
    EXPECT_LT(onCrate->normal.x, -0.9f);
    EXPECT_NEAR(onCrate->point.x, 1.5f, 0.02f);
    // The controller stopped at the crate, which did not move.
    EXPECT_LT(w->position().x, 1.5f - 0.4f + 0.01f);
    EXPECT_LT(Vec3::Distance(crate->position(), crateStart), 1e-3f);
    // Ground is reported too, from below.
    bool floor = false;
    for (auto& h : w->hits) floor = floor || h.object->name() == "Floor";
    EXPECT_TRUE(floor);
}

TEST(CharacterControllerTest, SimpleMoveAppliesGravityAndControllersBlockEachOther) {
    PhysicsScene t;
    t.Floor();
    SceneObject* o = t.scene.CreateObject("Fox");
    o->SetPosition({0, 3, 0});
    auto* cc = o->AddComponent<CharacterController>();
    Walker* other = t.Character("Other", {2, 0, 0});
    other->velocity = {-2, 0, 0};
    t.engine.Start();
    for (int i = 0; i < 100; ++i) {
        cc->SimpleMove({0, 0, 0});
        t.Run(1);
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(o->position().y - cc->height * 0.5f, 0, 0.02f);
    // The other walker came up against this one and stopped at the sum of the
    // radii and the room each keeps.
    const float room = cc->personalSpace + other->GetComponent<CharacterController>()->personalSpace;
    EXPECT_GT(room, 0.2f) << "characters keep some room by default";
    EXPECT_NEAR(other->position().x - o->position().x, cc->radius + 0.4f + room, 0.03f);
}

TEST(CharacterControllerTest, CharactersKeepTheirRoomWhicheverWayTheyMeet) {
    struct Case {
        float space;  // each one's personalSpace
        Vec3 from;    // where the walker starts (the other stands at the origin)
        Vec3 velocity;
    } cases[] = {
        {0.0f, {3, 0, 0}, {-3, 0, 0}},  // head on, no room: the radii only
        {0.25f, {3, 0, 0}, {-3, 0, 0}},
        {0.25f, {2, 0, 2}, {-2, 0, -2}},  // aslant
        {9.0f, {3, 0, 0}, {-3, 0, 0}},    // more than the most: clamped to 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        PhysicsScene t;
        t.Floor();
        Walker* still = t.Character("Still", {0, 0, 0});
        Walker* w = t.Character("Walker", c.from);
        for (Walker* a : {still, w}) a->GetComponent<CharacterController>()->personalSpace = c.space;
        w->velocity = c.velocity;
        t.engine.Start();
        float closest = 100;
        for (int i = 0; i < 150; ++i) {
            t.Run(1);
            const Vec3 d = w->position() - still->position();
            closest = std::min(closest, Vec3(d.x, 0, d.z).Length());
        }
        const float kept = 0.8f + 2 * std::min(c.space, 0.5f);
        EXPECT_NEAR(closest, kept, 0.03f);
    }
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

// A hillside rising at 60 degrees from x = 4 (too steep for the 45 degree
// limit) above flat ground.
SceneObject* SteepHill(PhysicsScene& t) {
    const float tanA = std::tan(60 * kDeg2Rad);
    Heightfield hf = Heightfield::FromFunction(
        129, 65, {64, 32}, [&](float x, float) { return std::max(0.0f, x - 24.0f) * tanA; });
    return t.Terrain(hf, {-20, 0, -16});
}

TEST(CharacterControllerTest, PutOnAHillsideTooSteepToWalkItSlidesDown) {
    PhysicsScene t;
    SteepHill(t);
    // Half way up the face, standing still.
    const float x = 6, tanA = std::tan(60 * kDeg2Rad);
    Walker* w = t.Character("Fox", {x, (x - 4) * tanA + 0.05f, 0});
    w->GetComponent<CharacterController>()->slopeLimit = 45;
    t.engine.Start();
    t.Run(150);
    EXPECT_LT(w->position().x, 4.5f) << "slid to the foot of the slope";
    EXPECT_LT(FeetY(w), 0.3f);
    EXPECT_TRUE(w->GetComponent<CharacterController>()->isGrounded());
    // On the flat it stands where it came to rest.
    const Vec3 rest = w->position();
    t.Run(50);
    EXPECT_LT(Vec3::Distance(w->position(), rest), 0.01f);
}

TEST(CharacterControllerTest, WalkedIntoAHillsideTooSteepToClimbItGoesAlongIt) {
    struct Case {
        Vec3 velocity;
        float side;  // which way along the foot it goes (z sign)
    } cases[] = {
        {{3, 0, 1}, 1},  // aslant: along the way it leans
        {{3, 0, -1}, -1},
        {{3, 0, 0}, -1},  // head on: still along it (to its right), not stuck
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.z);
        PhysicsScene t;
        SteepHill(t);
        Walker* w = t.Character("Fox", {1, 0, 0});
        w->GetComponent<CharacterController>()->slopeLimit = 45;
        w->velocity = c.velocity;
        t.engine.Start();
        t.Run(50);  // up to the foot
        const float z = w->position().z;
        t.Run(50);  // one second pushing into the hillside
        EXPECT_LT(w->position().x, 4.6f) << "it does not climb";
        EXPECT_LT(FeetY(w), 0.45f);
        EXPECT_GT((w->position().z - z) * c.side, 1.2f) << "it walks along the foot";
    }
}

}  // namespace
}  // namespace wh::test
