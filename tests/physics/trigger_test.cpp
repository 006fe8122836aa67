// Trigger volumes: enter, stay and exit for walkers and bodies, exit on
// deactivation, disabling and removal, and removal inside the callbacks.
#include <cmath>

#include "physics/physics_fixture.h"

namespace wh::test {
namespace {

struct TriggerScene : PhysicsScene {
    SceneObject* zone;
    TriggerCounter* zoneCount;
    Walker* walker;
    TriggerCounter* walkerCount;
    TriggerScene() {
        Floor();
        zone = Box("Zone", {5, 1, 0}, {2, 2, 4});  // x from 4 to 6
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zoneCount = zone->AddComponent<TriggerCounter>();
        walker = Character("Fox", {0, 0, 0});
        walkerCount = walker->object().AddComponent<TriggerCounter>();
    }
};

TEST(TriggerTest, WalkingThroughAVolumeEntersStaysEveryStepAndLeaves) {
    TriggerScene t;
    t.walker->velocity = {2, 0, 0};
    t.engine.Start();
    t.Run(300);  // 6 s: from x = 0 through the zone to x = 12
    EXPECT_EQ(t.zoneCount->enters, 1);
    EXPECT_EQ(t.zoneCount->exits, 1);
    // Inside while the capsule (radius 0.4) overlaps x in [4, 6]: 2.8 m at 2 m/s = 70 steps.
    EXPECT_NEAR(t.zoneCount->stays, 70, 3);
    EXPECT_EQ(t.walkerCount->enters, 1);
    EXPECT_EQ(t.walkerCount->exits, 1);
    EXPECT_EQ(t.walkerCount->stays, t.zoneCount->stays);
    ASSERT_EQ(t.zoneCount->others.size(), 1u);
    EXPECT_EQ(t.zoneCount->others[0], "Fox");
    EXPECT_EQ(t.walkerCount->others[0], "Zone");
    // The walker was not stopped by the volume.
    EXPECT_GT(t.walker->position().x, 11.0f);
}

TEST(TriggerTest, LeavingIsRaisedWhenEitherSideGoesAway) {
    enum What { HideWalker, RemoveWalker, DisableWalkerCollider, HideZone, RemoveZone, DisableZoneCollider };
    for (What what :
         {HideWalker, RemoveWalker, DisableWalkerCollider, HideZone, RemoveZone, DisableZoneCollider}) {
        TriggerScene t;
        // Tallies kept outside the components, which may be removed.
        int tally[2][3] = {{0, 0, 0}, {0, 0, 0}};  // [zone, walker][enter, stay, exit]
        t.zoneCount->hook = [&](TriggerCounter&, Collider&, int k) { ++tally[0][k]; };
        t.walkerCount->hook = [&](TriggerCounter&, Collider&, int k) { ++tally[1][k]; };
        t.walker->object().SetPosition({5, 0.8f, 0});
        t.engine.Start();
        t.Run(5);
        ASSERT_EQ(tally[0][0], 1) << what;
        ASSERT_EQ(tally[1][0], 1) << what;
        switch (what) {
            case HideWalker:
                t.walker->object().SetActive(false);
                break;
            case RemoveWalker:
                t.scene.Destroy(&t.walker->object());
                break;
            case DisableWalkerCollider:
                t.walker->GetComponent<CharacterController>()->SetEnabled(false);
                break;
            case HideZone:
                t.zone->SetActive(false);
                break;
            case RemoveZone:
                t.scene.Destroy(t.zone);
                break;
            case DisableZoneCollider:
                t.zone->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
        }
        t.Run(5);
        bool zoneGone = what == HideZone || what == RemoveZone;
        bool walkerGone = what == HideWalker || what == RemoveWalker;
        // The side that is still there hears of the exit, once; a side whose
        // object went away is not called any more.
        EXPECT_EQ(tally[0][2], zoneGone ? 0 : 1) << what;
        EXPECT_EQ(tally[1][2], walkerGone ? 0 : 1) << what;
        int stays = tally[0][1] + tally[1][1];
        t.Run(5);
        EXPECT_EQ(tally[0][1] + tally[1][1], stays) << what;
        EXPECT_EQ(tally[0][0], 1) << what;
        EXPECT_EQ(tally[1][0], 1) << what;
    }
}

TEST(TriggerTest, FallingBodiesAndMovingTriggersCountAndStaticPairsDoNot) {
    PhysicsScene t;
    t.Floor();
    SceneObject* zone = t.Box("Zone", {0, 3, 0}, {2, 1, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zc = zone->AddComponent<TriggerCounter>();
    SceneObject* ball = t.scene.CreateObject("Ball");
    ball->SetPosition({0, 6, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    // A static box inside a static trigger: no callbacks without a body or controller.
    SceneObject* inner = t.Box("Inner", {3, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    SceneObject* staticZone = t.Box("StaticZone", {3, 0.5f, 0}, {2, 2, 2});
    staticZone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* sc = staticZone->AddComponent<TriggerCounter>();
    (void)inner;
    t.engine.Start();
    t.Run(100);
    EXPECT_EQ(zc->enters, 1);
    EXPECT_EQ(zc->exits, 1);
    EXPECT_GT(zc->stays, 0);
    EXPECT_EQ(sc->enters, 0);
    EXPECT_NEAR(ball->position().y, 0.25f, 0.05f);  // it fell through the volume to the floor
}

TEST(TriggerTest, AFlyingTriggerBodyMeetsWallsAndOtherTriggers) {
    // A projectile: a body whose only collider is a trigger, moved by its velocity.
    PhysicsScene t;
    SceneObject* wall = t.Box("Wall", {10, 0, 0}, {1, 4, 4});
    SceneObject* pickup = t.Box("Pickup", {5, 0, 0}, {1, 1, 1});
    pickup->GetComponent<BoxCollider>()->isTrigger = true;
    auto* pickupCount = pickup->AddComponent<TriggerCounter>();
    SceneObject* shot = t.scene.CreateObject("Shot");
    auto* sphere = shot->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    sphere->isTrigger = true;
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* shotCount = shot->AddComponent<TriggerCounter>();
    t.engine.Start();
    rb->SetVelocity({10, 0, 0});
    t.Run(150);                            // 30 m: through the pickup and the wall
    EXPECT_GT(shot->position().x, 25.0f);  // triggers push nothing and are not pushed
    ASSERT_EQ(shotCount->others.size(), 2u);
    EXPECT_EQ(shotCount->others[0], "Pickup");
    EXPECT_EQ(shotCount->others[1], "Wall");
    EXPECT_EQ(shotCount->exits, 2);
    EXPECT_EQ(pickupCount->enters, 1);
    EXPECT_EQ(pickupCount->exits, 1);
    (void)wall;
}

TEST(TriggerTest, ATriggerThatMeetsNoTriggersPairsOnlyWithSolidsWhicheverSideSaysSo) {
    // The same flight as above, with meetsTriggers off on the shot, then on the pickup.
    for (bool offOnShot : {true, false}) {
        PhysicsScene t;
        t.Box("Wall", {10, 0, 0}, {1, 4, 4});
        SceneObject* pickup = t.Box("Pickup", {5, 0, 0}, {1, 1, 1});
        auto* pickupBox = pickup->GetComponent<BoxCollider>();
        pickupBox->isTrigger = true;
        auto* pickupCount = pickup->AddComponent<TriggerCounter>();
        SceneObject* shot = t.scene.CreateObject("Shot");
        auto* sphere = shot->AddComponent<SphereCollider>();
        sphere->radius = 0.2f;
        sphere->isTrigger = true;
        (offOnShot ? static_cast<Collider*>(sphere) : pickupBox)->meetsTriggers = false;
        auto* rb = shot->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* shotCount = shot->AddComponent<TriggerCounter>();
        t.engine.Start();
        rb->SetVelocity({10, 0, 0});
        t.Run(150);
        ASSERT_EQ(shotCount->others.size(), 1u) << offOnShot;
        EXPECT_EQ(shotCount->others[0], "Wall") << offOnShot;
        EXPECT_EQ(shotCount->exits, 1) << offOnShot;
        EXPECT_EQ(pickupCount->enters + pickupCount->stays + pickupCount->exits, 0) << offOnShot;
    }
}

// Simple shape pairs, each placed just touching and just apart (5 cm either
// way), turned so that faces, edges and ends meet.
TEST(TriggerTest, ShapesMeetExactlyWhereTheyTouch) {
    enum Kind { Sphere, Box, CapsuleY, CapsuleX };
    struct Case {
        const char* what;
        Kind probe;  // the trigger, on a body without gravity at x = distance
        Kind other;  // a static solid at the origin (or a body's part, see below)
        Quat probeRot, otherRot;
        float distance;  // where they touch
        float along;     // the axis the probe is moved along: 0 x, 1 y, 2 z
    };
    const float r2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"spheres", Sphere, Sphere, Quat::Identity(), Quat::Identity(), 1.0f, 0},
        {"sphere on a box's edge", Sphere, Box, Quat::Identity(), Quat::Euler(0, 45, 0), 0.5f + r2 / 2, 0},
        {"box faces", Box, Box, Quat::Identity(), Quat::Identity(), 1.0f, 1},
        {"crossed box edges", Box, Box, Quat::Euler(0, 0, 45), Quat::Euler(0, 45, 0), r2, 0},
        {"sphere beside a capsule", Sphere, CapsuleY, Quat::Identity(), Quat::Identity(), 0.8f, 0},
        {"sphere over a capsule's end", Sphere, CapsuleY, Quat::Identity(), Quat::Identity(), 1.5f, 1},
        {"crossed capsules", CapsuleY, CapsuleX, Quat::Identity(), Quat::Identity(), 0.6f, 2},
        {"capsule beside a box", CapsuleY, Box, Quat::Identity(), Quat::Identity(), 0.8f, 0},
    };
    auto add = [](SceneObject* o, Kind k, bool trigger) {
        Collider* c = nullptr;
        if (k == Sphere) {
            auto* s = o->AddComponent<SphereCollider>();
            s->radius = 0.5f;
            c = s;
        } else if (k == Box) {
            c = o->AddComponent<BoxCollider>();  // 1 x 1 x 1
        } else {
            auto* cap = o->AddComponent<CapsuleCollider>();
            cap->radius = 0.3f;
            cap->height = 2;
            cap->direction = k == CapsuleX ? Axis::X : Axis::Y;
            c = cap;
        }
        c->isTrigger = trigger;
    };
    for (const Case& c : cases)
        for (float gap : {-0.05f, 0.05f})
            for (bool otherIsBodyPart : {false, true}) {
                // As a body's part the solid sits 3 m off its body's centre, so the
                // part's own place in the body counts.
                PhysicsScene t;
                SceneObject* other = t.scene.CreateObject("Other");
                Vec3 offset = otherIsBodyPart ? Vec3(0, 0, -3) : Vec3::Zero();
                other->SetPositionAndRotation(-offset, c.otherRot);
                if (otherIsBodyPart) {
                    auto* rb = other->AddComponent<Rigidbody>();
                    rb->isKinematic = true;
                }
                add(other, c.other, false);
                if (otherIsBodyPart)
                    other->GetComponent<Collider>()->center = Quat::Inverse(c.otherRot) * offset;
                SceneObject* probe = t.scene.CreateObject("Probe");
                Vec3 at = Vec3::Zero();
                (c.along == 0 ? at.x : c.along == 1 ? at.y : at.z) = c.distance + gap;
                probe->SetPositionAndRotation(at, c.probeRot);
                add(probe, c.probe, true);
                if (!otherIsBodyPart) probe->AddComponent<Rigidbody>()->useGravity = false;
                auto* count = probe->AddComponent<TriggerCounter>();
                t.engine.Start();
                t.Run(2);
                EXPECT_EQ(count->enters, gap < 0 ? 1 : 0)
                    << c.what << " gap " << gap << " body part " << otherIsBodyPart;
            }
}

TEST(TriggerTest, RemovingThingsInsideTheCallbacksIsSafe) {
    TriggerScene t;
    t.walker->velocity = {2, 0, 0};
    SceneObject* other = t.Box("Other", {5, 1, 1}, {0.5f, 0.5f, 0.5f});
    other->GetComponent<BoxCollider>()->isTrigger = true;
    auto* otherCount = other->AddComponent<TriggerCounter>();
    int calls = 0;
    // On entering the zone: hide the other trigger, remove the zone's collider
    // and queue the zone's removal, all from inside the callback.
    t.zoneCount->hook = [&](TriggerCounter& self, Collider&, int kind) {
        ++calls;
        if (kind != 0) return;
        other->SetActive(false);
        t.scene.Destroy(self.GetComponent<BoxCollider>());
        t.scene.Destroy(&self.object());
    };
    otherCount->hook = [&](TriggerCounter&, Collider& c, int) { t.scene.Destroy(&c.object()); };
    t.engine.Start();
    t.Run(200);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(t.scene.FindByName("Zone"), nullptr);
    EXPECT_GT(t.walker->position().x, 7.0f);
}

}  // namespace
}  // namespace wh::test
