// Ray casts, sphere overlaps, bounds and the refusal of non-finite input.
#include <algorithm>
#include <string>

#include "common/log.h"
#include "physics/physics_fixture.h"

namespace wh::test {
namespace {

// Builds small collider scenes with known geometry and checks the physics queries against
// distances and counts worked out by hand. The tests place their objects, start the engine and
// then query; where a collider is moved afterwards, at least one step runs before the next query.
// Rays and sphere overlaps take an optional last flag that leaves triggers out, and several cases
// run both ways to tell triggers from solids. The last test passes in NaN and infinity and counts
// log lines, since a refused call otherwise shows only as an empty result or an undisturbed scene.
TEST(RaycastTest, ReturnsTheNearestHitAndReportsTriggers) {
    PhysicsScene t;
    SceneObject* zone = t.Box("Zone", {0, 0, 3}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* near = t.Box("Near", {0, 0, 6}, {2, 2, 2});
    SceneObject* far = t.Box("Far", {0, 0, 10}, {2, 2, 2});
    SceneObject* ball = t.scene.CreateObject("Ball");
    ball->SetPosition({0, 0, 14});
    ball->AddComponent<SphereCollider>()->radius = 1;
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    t.engine.Start();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(t.scene, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object, zone);
    EXPECT_TRUE(hit.isTrigger);
    EXPECT_NEAR(hit.distance, 2, 1e-3f);
    EXPECT_LT(Vec3::Distance(hit.point, {0, 0, 2}), 1e-3f);
    EXPECT_LT(Vec3::Distance(hit.normal, {0, 0, -1}), 1e-3f);

    // With triggers left out, the ray passes through Zone, which spans z = 2 to 4, and stops at
    // the face of Near at 6 - 1 = 5.
    ASSERT_TRUE(Physics::Raycast(t.scene, {0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, false));
    EXPECT_EQ(hit.object, near);
    EXPECT_FALSE(hit.isTrigger);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());

    // The face of Near is at 5, so 4.9 falls just short. Triggers have to be left out here, or
    // Zone at distance 2 would count as a hit.
    EXPECT_FALSE(Physics::Raycast(t.scene, {0, 0, 0}, {0, 0, 1}, 4.9f, false));  // too short
    EXPECT_FALSE(Physics::Raycast(t.scene, {0, 0, 0}, {0, 1, 0}));               // nothing up there
    EXPECT_FALSE(Physics::Raycast(t.scene, {0, 0, 0}, {0, 0, 0}));               // no direction

    // Hits come back nearest first: faces at 2, 5 and 9, then the surface of the ball at 14 - 1 =
    // 13. Far and Ball are listed although Near stands in front of them.
    auto all = Physics::RaycastAll(t.scene, {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].object, zone);
    EXPECT_EQ(all[1].object, near);
    EXPECT_EQ(all[2].object, far);
    EXPECT_EQ(all[3].object, ball);
    EXPECT_EQ(all[3].rigidbody, rb);
    EXPECT_NEAR(all[3].distance, 13, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(t.scene, {0, 0, 0}, {0, 0, 1}, Physics::kInfinity, false).size(), 3u);
}

// Triggers are found wherever they are along a ray, short or long, straight
// or slanting, and where they were moved to.
TEST(RaycastTest, FindsEveryTriggerAlongTheRayAmongMany) {
    PhysicsScene t;
    std::vector<SceneObject*> zones;
    for (int i = 1; i <= 20; ++i) {
        // Zone i covers x = 3i - 0.25 to 3i + 0.25, so the row ends at 60.25 and there are wide
        // gaps for a ray to end in.
        SceneObject* z = t.Box("Zone" + std::to_string(i), {3.0f * i, 0, 0}, {0.5f, 0.5f, 0.5f});
        z->GetComponent<BoxCollider>()->isTrigger = true;
        zones.push_back(z);
    }
    // A trigger on a moving body, unlike the zones, which have no Rigidbody. At z = 40 it is clear
    // of the rays in the table below.
    SceneObject* shot = t.scene.CreateObject("Shot");
    shot->SetPosition({0, 0, 40});
    auto* sphere = shot->AddComponent<SphereCollider>();
    sphere->radius = 0.3f;
    sphere->isTrigger = true;
    shot->AddComponent<Rigidbody>()->useGravity = false;
    t.engine.Start();
    t.Run(1);
    struct Case {
        Vec3 from, dir;
        float length;
        size_t count;
    };
    // A ray of 31 from the origin gets Zone10 (from 29.75) but not Zone11 (from 32.75). From 61
    // backwards, 6.5 ends at x = 54.5, past Zone20 and Zone19 but short of Zone18, which ends at
    // 54.25. The slanting ray crosses the row only at x = 3, and the last one passes above the
    // zones, whose tops are at 0.25.
    for (Case c : {Case{{0, 0, 0}, {1, 0, 0}, 1000, 20}, Case{{0, 0, 0}, {1, 0, 0}, 31, 10},
                   Case{{61, 0, 0}, {-1, 0, 0}, 6.5f, 2}, Case{{3, 5, 0}, {0, -1, 0}, 10, 1},
                   Case{{0, 0, -3}, {1, 0, 1}, 15, 1}, Case{{0, 1, 0}, {1, 0, 0}, 1000, 0}}) {
        auto all = Physics::RaycastAll(t.scene, c.from, c.dir, c.length);
        EXPECT_EQ(all.size(), c.count) << c.from << " " << c.dir << " " << c.length;
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);
        // Every collider in this scene is a trigger, so leaving triggers out must empty the result
        // whatever the ray.
        EXPECT_TRUE(Physics::RaycastAll(t.scene, c.from, c.dir, c.length, false).empty());
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(t.scene, {100, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.object, zones.back());
    EXPECT_NEAR(hit.distance, 100 - 60.25f, 0.01f);
    // A moved trigger and a flying one are found where they are now, and no longer where they were.
    zones[4]->SetPosition({15, 0, 20});
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, -10});
    t.Run(50);  // the shot flies from z = 40 to z = 30
    ASSERT_TRUE(Physics::Raycast(t.scene, {15, 0, 25}, {0, 0, -1}, hit, 10));
    EXPECT_EQ(hit.object, zones[4]);
    // The moved zone was Zone5 at x = 15; with it off the axis, 19 of the 20 remain.
    EXPECT_EQ(Physics::RaycastAll(t.scene, {0, 0, 0}, {1, 0, 0}, 1000).size(), 19u);
    ASSERT_TRUE(Physics::Raycast(t.scene, {0, 0, 20}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.object, shot);
    // The ray meets the sphere one radius before its centre. Comparing with the object's own
    // position also checks that the query and the object agree after the flight.
    EXPECT_NEAR(hit.point.z, shot->position().z - 0.3f, 1e-3f);
    EXPECT_NEAR(shot->position().z, 30, 0.05f);
    // The moved box reaches z = 20.25, only 0.75 from this centre. The second overlap looks at its
    // old place, which must now be empty.
    auto near = Physics::OverlapSphere(t.scene, {15, 0, 21}, 1.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject(), zones[4]);
    EXPECT_TRUE(Physics::OverlapSphere(t.scene, {15, 0, 0}, 1.0f).empty());
}

TEST(RaycastTest, HitsTerrainAtItsSampledHeightAndFollowsMovedColliders) {
    PhysicsScene t;
    Heightfield hf = Heightfield::Hills(33, 33, {32, 32}, 4, 12, 2);
    SceneObject* terrain = t.Terrain(hf, {-16, 1, -16});
    SceneObject* box = t.Box("Box", {0, 20, 0}, {1, 1, 1});
    t.engine.Start();
    auto* tc = terrain->GetComponent<TerrainCollider>();
    RaycastHit hit;
    for (Vec3 p : {Vec3(3.3f, 50, -7.1f), Vec3(-12, 50, 9.5f), Vec3(0.5f, 50, 0.25f)}) {
        ASSERT_TRUE(Physics::Raycast(t.scene, p, Vec3::Down(), hit, 1000, false)) << p;
        // The third point lies right on the edge of the box (x = 0.5), so the ray may meet either
        // the box or the terrain; a hit on the box says nothing about heights and is skipped.
        if (hit.object == box) continue;
        EXPECT_EQ(hit.collider, tc);
        // The terrain object is raised by 1, so SampleHeight matches the hit only if it returns a
        // world height with that offset included.
        EXPECT_NEAR(hit.point.y, tc->SampleHeight(p), 1e-3f) << p;
    }
    // Moving a static collider moves it in the world by the next query.
    box->SetPosition({5, 20, 5});
    t.Run(1);
    ASSERT_TRUE(Physics::Raycast(t.scene, {5, 50, 5}, Vec3::Down(), hit));
    EXPECT_EQ(hit.object, box);
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
}

TEST(OverlapSphereTest, FindsExactlyTheCollidersTouchingTheSphereInCreationOrder) {
    PhysicsScene t;
    std::vector<SceneObject*> inside, outside;
    inside.push_back(t.Box("BoxTouching", {2.4f, 0, 0}, {1, 1, 1}));  // face at 1.9
    // The nearest corner is (1.5, 1.5, 0), about 2.12 from the origin and so outside the radius of
    // 2. A test of bounds alone would wrongly accept this box.
    outside.push_back(t.Box("BoxCorner", {2, 2, 0}, {1, 1, 1}));      // its bounds overlap, the box does not
    SceneObject* s1 = t.scene.CreateObject("SphereIn");
    s1->SetPosition({0, -2.4f, 0});
    s1->AddComponent<SphereCollider>()->radius = 0.5f;
    inside.push_back(s1);
    SceneObject* s2 = t.scene.CreateObject("SphereOut");
    s2->SetPosition({0, 2.6f, 0});
    s2->AddComponent<SphereCollider>()->radius = 0.5f;
    outside.push_back(s2);
    // The near face is at z = -2.5 + 0.5 = -2, exactly the radius away, so mere touching has to
    // count.
    SceneObject* zone = t.Box("Zone", {0, 0, -2.5f}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    inside.push_back(zone);
    Walker* w = t.Character("Fox", {0, -0.8f, 2.3f}, 0.4f, 1.6f);  // capsule reaches z = 1.9
    inside.push_back(&w->object());
    // This box holds the centre of the query sphere, so there is no surface point to approach from
    // outside; it must still be found.
    SceneObject* crate = t.Box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // at the centre
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    inside.push_back(crate);
    t.engine.Start();

    auto found = Physics::OverlapSphere(t.scene, {0, 0, 0}, 2.0f);
    std::vector<SceneObject*> objs;
    for (Collider* c : found) objs.push_back(c->gameObject());
    // The list was filled in creation order, so comparing whole vectors checks the order as well
    // as the membership.
    std::vector<SceneObject*> want = {inside[0], inside[1], inside[2], inside[3], inside[4]};
    EXPECT_EQ(objs, want);
    auto solid = Physics::OverlapSphere(t.scene, {0, 0, 0}, 2.0f, false);
    EXPECT_EQ(solid.size(), 4u);
    EXPECT_TRUE(std::find(solid.begin(), solid.end(), zone->GetComponent<BoxCollider>()) == solid.end());
}

// Scale applies to the centre offset as well as the size: the centre is at y = 2 + 1 * 3 = 5, and
// the half sizes are 2 * 2 / 2 = 2, 1 * 3 / 2 = 1.5 and 0.5.
TEST(BoundsTest, FollowScaleAndCentre) {
    PhysicsScene t;
    SceneObject* o = t.Box("Box", {1, 2, 3}, {2, 1, 1});
    o->SetLocalScale({2, 3, 1});
    o->GetComponent<BoxCollider>()->center = {0, 1, 0};
    Walker* w = t.Character("Fox", {0, 0, 0}, 0.5f, 2.0f);
    t.engine.Start();
    Bounds b = o->GetComponent<BoxCollider>()->bounds();
    EXPECT_LT(Vec3::Distance(b.center, {1, 5, 3}), 1e-3f);
    EXPECT_LT(Vec3::Distance(b.extents, {2, 1.5f, 0.5f}), 1e-3f);
    Bounds c = w->GetComponent<CharacterController>()->bounds();
    EXPECT_NEAR(c.extents.y, 1.0f, 1e-3f);  // half the height
    EXPECT_NEAR(c.center.y, 1.0f, 1e-3f);
}

TEST(BadInputTest, NonFiniteValuesAreRefusedWithALogLine) {
    PhysicsScene t;
    t.Floor();
    SceneObject* ball = t.scene.CreateObject("Ball");
    ball->SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    Walker* w = t.Character("Fox", {3, 0, 0});
    w->gravity = false;
    t.engine.Start();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    rb->SetVelocity({nan, 0, 0});
    rb->AddForce({0, inf, 0}, ForceMode::Impulse);
    rb->AddExplosionForce(100, {nan, 0, 0}, 5, 1);
    rb->AddTorque({inf, 0, 0});
    w->GetComponent<CharacterController>()->Move({0, nan, 0});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(t.scene, {nan, 1, 0}, Vec3::Down(), hit));
    EXPECT_TRUE(Physics::OverlapSphere(t.scene, {0, 0, 0}, nan).empty());
    // One line for each refused call: four on the body, one on the controller and two queries.
    // Adding a bad call above means raising this count.
    EXPECT_EQ(log.Count("non-finite"), 7);
    // A box whose size is not finite joins nothing and says so.
    SceneObject* bad = t.scene.CreateObject("Bad");
    bad->AddComponent<BoxCollider>()->size = {inf, 1, 1};
    t.Run(50);
    // The box stays bad through 50 steps but is reported once, not once per step.
    EXPECT_EQ(log.Count("bad size"), 1);
    EXPECT_TRUE(ball->position().IsFinite());
    // The ball still falls and comes to rest at its radius, so the refused calls left no bad value
    // in the body.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(w->position().IsFinite());
}

}  // namespace
}  // namespace wh::test
