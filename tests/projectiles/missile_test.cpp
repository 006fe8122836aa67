// Projectiles in a small physics scene: a missile flies toward its aim point
// and on past it, hits the first suitable collider (never its owner's tag, a
// trigger, or anything without an owner), bursts and is removed, and expires
// after its lifetime; the homing mover's speed ramp, jitter bounds and
// lock-on rules.
#include <gtest/gtest.h>

#include <cmath>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"
#include "projectiles/missile_base.h"
#include "projectiles/mover_missile.h"

namespace wh {
namespace {

// Fixture with a running scene, a missile template and an owner. Tests place boxes, launch copies
// of the template and advance the engine by hand in frames of 0.02 s, so at Speed 10 a missile
// covers 0.2 units a frame.
class MissileTest : public ::testing::Test {
  protected:
    MissileTest() : scene(engine.NewScene("Missiles")) {
        burst = SceneRuntime::CreateTemplateRoot(scene, "Burst");
        SceneRuntime::AdoptTemplate(scene, "Burst", burst);
        quill = SceneRuntime::CreateTemplateRoot(scene, "Quill");
        SceneRuntime::AdoptTemplate(scene, "Quill", quill);
        // The template carries the body, collider and settings shared by the launched missiles, so
        // Launch has just the owner and the aim point left to fill in.
        auto* rb = quill->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* sphere = quill->AddComponent<SphereCollider>();
        // As a trigger the missile reports what it touches without being stopped by it, so flying
        // on past a friend or a zone is a matter of the missile's own rules.
        sphere->isTrigger = true;
        sphere->radius = 0.3f;
        auto* m = quill->AddComponent<MissileBase>();
        m->ExplosiveObject = burst;
        m->Speed = 10;
        m->LifeTime = 3;
        m->Damage = 7;
        owner = scene.CreateObject("Fox");
        owner->SetTag("Player");
        // The engine is started before any test adds its objects, so boxes and missiles join a
        // scene that is already running, as they would in play.
        engine.Start();
        engine.RunFrames(1, 0.02f);
    }
    // A box of size 0.4 at `at`; damageable with 100 hit points and no defence if asked.
    SceneObject* Box(const char* name, Vec3 at, const char* tag, bool damageable, bool trigger = false) {
        SceneObject* o = scene.CreateObject(name);
        o->SetTag(tag);
        o->SetPosition(at);
        // The collider is filled in before it is attached, so it enters the running scene with its
        // final size and trigger flag.
        auto box = std::make_unique<BoxCollider>();
        box->size = {0.4f, 0.4f, 0.4f};
        box->isTrigger = trigger;
        o->AddComponentInstance(std::move(box));
        if (damageable) {
            auto* st = o->AddComponent<CharacterStatus>();
            // With 100 points and no defence, a hit of Damage 7 leaves exactly 93.
            st->HP = 100;
            st->BaseDefend = 0;
            st->DefendInventory = 0;
        }
        return o;
    }
    // Places a copy of the template and sets its owner and aim point before a frame can run.
    // Callers that outlast the missile keep a Ref to its object, which turns false on removal; the
    // returned pointer must not be used after that.
    MissileBase* Launch(Vec3 from, Vec3 aim, SceneObject* by) {
        SceneObject* o = scene.Instantiate(quill, from, Quat::Identity());
        auto* m = o->GetComponent<MissileBase>();
        m->Owner = by;
        m->AimPoint = aim;
        return m;
    }
    // Live objects of that name, only those near x = `x` if given.
    int Count(const std::string& name, float x = NAN) const {
        int n = 0;
        scene.ForEachObject([&](SceneObject* o) {
            // Objects already marked for removal are left out, even if they are still in the
            // scene. The NaN default has to be tested first, because any comparison with NaN is
            // false and would count nothing.
            n += o->name() == name && !o->isBeingDestroyed() &&
                 (std::isnan(x) || std::fabs(o->position().x - x) < 1);
        });
        return n;
    }
    // Only for objects made damageable, since the component is used without a null check.
    static int HP(SceneObject* o) { return o->GetComponent<CharacterStatus>()->HP; }

    // The engine must be declared before the scene: members are initialised in this order, and the
    // scene reference comes from the engine.
    Engine engine;
    Scene& scene;
    SceneObject* burst;
    SceneObject* quill;
    SceneObject* owner;
};

TEST_F(MissileTest, FliesTowardItsAimPointAndOnPastIt) {
    // The offset to the aim point is (3, 0, 4), of length 5. At Speed 10 that makes a velocity of
    // (6, 0, 8).
    MissileBase* m = Launch({0, 1, 0}, {3, 1, 4}, owner);
    Ref<SceneObject> obj(m->gameObject());
    engine.RunFrames(1, 0.02f);
    const Vec3 v = m->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 6, 1e-3f);
    EXPECT_NEAR(v.z, 8, 1e-3f);
    EXPECT_NEAR(v.y, 0, 1e-3f);
    // 5 units away at 10 per second: there in half a second, then straight on.
    engine.RunFrames(30, 0.02f);
    EXPECT_TRUE(m->reachedAim());
    float last = Vec3::Distance(obj->position(), {3, 1, 4});
    // By now 31 frames, 0.62 s, have passed, so the missile is about 1.2 units beyond the aim
    // point. A missile that steered back to it would shorten the distance in some frame.
    for (int i = 0; i < 20; ++i) {
        engine.RunFrames(1, 0.02f);
        const float d = Vec3::Distance(obj->position(), {3, 1, 4});
        EXPECT_GT(d, last) << "it never turns back";
        last = d;
    }
    EXPECT_NEAR(obj->forward().x, 0.6f, 1e-3f);
    engine.RunFrames(101, 0.02f);  // 3.04 s in all
    EXPECT_FALSE(obj) << "removed after its lifetime";
}

TEST_F(MissileTest, WithoutRigidBodyItStaysAndExpires) {
    // Built by hand because the template would bring a body along.
    SceneObject* still = scene.CreateObject("Still");
    still->SetPosition({5, 1, 5});
    still->AddComponent<MissileBase>()->LifeTime = 1;
    Ref<SceneObject> r(still);
    // 40 frames are 0.8 s, still within the lifetime of 1; the 15 after them bring the total to
    // 1.1 s.
    engine.RunFrames(40, 0.02f);
    EXPECT_EQ(r->position(), (Vec3{5, 1, 5}));
    engine.RunFrames(15, 0.02f);
    EXPECT_FALSE(r);
}

TEST_F(MissileTest, HitsTheFirstSuitableColliderBurstsAndGoes) {
    // Along the missile's path (+z): a friend of the owner, a trigger zone,
    // then the target.
    struct Case {
        const char* what;
        bool damageable;
        bool owned;
        bool hits;
    } cases[] = {
        {"damageable target", true, true, true},
        {"target without DamageManager", false, true, true},
        {"missile without owner", true, false, false},
    };
    SceneObject* friendly = Box("Friend", {0, 1, 2}, "Player", true);
    Box("Zone", {0, 1, 3}, "Water", false, true);
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run at x = 10, 20 and 30, far enough apart for Count's window of 1 to see only
        // the bursts of its own case.
        x += 10;
        SceneObject* target = Box("Target", {x, 1, 5}, "Enemy", c.damageable);
        // These two stand before the target on the flight path. Had the missile spent itself on
        // either, the damageable target would still have 100 points.
        Box("FriendToo", {x, 1, 2}, "Player", false);
        Box("ZoneToo", {x, 1, 3}, "Water", false, true);
        MissileBase* m = Launch({x, 1, 0}, {x, 1, 10}, c.owned ? owner : nullptr);
        Ref<SceneObject> missile(m->gameObject());
        // The target's near face is at z = 4.8, so a missile of radius 0.3 touches it at about z =
        // 4.5, after 0.45 s. At 0.9 s it is well short of its lifetime of 3, so a missile gone by
        // now was ended by the hit.
        engine.RunFrames(45, 0.02f);  // 9 units flown
        EXPECT_EQ(!missile, c.hits);
        // A burst is expected for the target without a status component too: bursting does not
        // depend on there being points to take.
        EXPECT_EQ(Count("Burst", x), c.hits ? 1 : 0);
        if (c.damageable) {
            EXPECT_EQ(HP(target), c.hits ? 93 : 100);
        }
        if (!c.hits) {
            // Together with the 45 frames before, this makes 3.1 s, just past the lifetime.
            engine.RunFrames(110, 0.02f);
            EXPECT_FALSE(missile) << "gone after its lifetime";
        }
    }
    EXPECT_EQ(HP(friendly), 100);
    engine.RunFrames(105, 0.02f);
    EXPECT_EQ(Count("Burst"), 0) << "bursts go after 2 s";
}

TEST_F(MissileTest, TwoCollidersAtOnceTakeOneHit) {
    // Both boxes have their near face at z = 3.8 and reach across the flight line, so the missile
    // meets them in the same step. Which one takes the damage is left open, hence the check on the
    // sum.
    SceneObject* a = Box("A", {-0.15f, 1, 4}, "Enemy", true);
    SceneObject* b = Box("B", {0.15f, 1, 4}, "Enemy", true);
    Launch({0, 1, 0}, {0, 1, 10}, owner);
    // The contact comes after about 0.35 s and the check at 0.8 s, while the burst, which lasts 2
    // s, is still there to count.
    engine.RunFrames(40, 0.02f);
    EXPECT_EQ(HP(a) + HP(b), 200 - 7);
    EXPECT_EQ(Count("Burst"), 1);
}

class MoverTest : public ::testing::Test {
  protected:
    // The engine is not started here: each test first places its movers and enemies and then calls
    // Start itself.
    MoverTest() : scene(engine.NewScene("Movers")) {}
    MoverMissile* Mover(Vec3 at) {
        SceneObject* o = scene.CreateObject("Mover");
        o->SetPosition(at);
        o->AddComponent<Rigidbody>()->useGravity = false;
        auto* m = o->AddComponent<MoverMissile>();
        // Far longer than the longest run below (300 frames of 0.02 s, or 6 s), so no mover
        // expires in the middle of a test.
        m->LifeTime = 100;
        return m;
    }
    SceneObject* Enemy(Vec3 at) {
        SceneObject* o = scene.CreateObject("Enemy");
        o->SetTag("Enemy");
        o->SetPosition(at);
        return o;
    }
    // A seeker that stands still: no speed, no jitter.
    MoverMissile* StillSeeker(int durationLock) {
        // As it does not move, the distances and directions to the enemies stay as the test placed
        // them, and a lock can be followed frame by frame.
        MoverMissile* m = Mover({0, 0, 0});
        m->Seeker = true;
        m->TargetTag = "Enemy";
        m->Speed = 0;
        m->SpeedMult = 0;
        m->Noise = {0, 0, 0};
        m->DurationLock = durationLock;
        return m;
    }
    Engine engine;
    Scene& scene;
};

TEST_F(MoverTest, SpeedRampsByFramesUpToItsMaximum) {
    // SpeedMult is added once a frame whatever the step length, and SpeedMax caps the sum. Ten
    // frames take 500 to 510; 995 would reach 1005 but stops at 1000; 500 with 50 a frame is at
    // its cap after ten of its twenty frames.
    struct Case {
        float speed, mult, max;
        int frames;
        float expect;
    } cases[] = {
        {500, 1, 1000, 10, 510},
        {500, 0, 1000, 50, 500},
        {995, 1, 1000, 10, 1000},
        {500, 50, 1000, 20, 1000},
    };
    std::vector<MoverMissile*> movers;
    for (const Case& c : cases) {
        MoverMissile* m = Mover({0, 0, 0});
        m->Speed = c.speed;
        m->SpeedMult = c.mult;
        m->SpeedMax = c.max;
        m->Noise = {0, 0, 0};
        movers.push_back(m);
    }
    engine.Start();
    // Counts the cases that were really checked, so one whose frame lies beyond the loop cannot
    // pass unseen.
    int done = 0;
    for (int f = 1; f <= 50; ++f) {
        engine.RunFrames(1, 0.05f);
        for (size_t i = 0; i < movers.size(); ++i)
            if (cases[i].frames == f) {
                EXPECT_FLOAT_EQ(movers[i]->Speed, cases[i].expect) << i;
                ++done;
            }
    }
    EXPECT_EQ(done, 4);
    // Velocity is Speed x delta time along the heading.
    EXPECT_NEAR(movers[1]->GetComponent<Rigidbody>()->velocity().z, 500 * 0.05f, 1e-3f);
}

TEST_F(MoverTest, JitterStaysWithinNoiseOnEachAxis) {
    MoverMissile* m = Mover({0, 0, 0});
    m->SpeedMult = 0;
    m->Speed = 100;
    m->Noise = {1, 2, 3};
    engine.Start();
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        engine.RunFrames(1, 0.02f);
        // Takes the steady part, 100 * 0.02 = 2 along the heading, off the velocity and leaves
        // just the random part. SpeedMult is 0 so that this part stays the same through the run.
        const Vec3 jitter =
            m->GetComponent<Rigidbody>()->velocity() - m->gameObject()->forward() * (100 * 0.02f);
        lo = Vec3::Min(lo, jitter);
        hi = Vec3::Max(hi, jitter);
    }
    const Vec3 bound{1, 2, 3};
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(lo[a], -bound[a] - 1e-3f) << a;
        EXPECT_LE(hi[a], bound[a] + 1e-3f) << a;
        // Guards against jitter that is too small or one-sided. With 300 evenly spread samples,
        // missing the outer tenth at one end has a chance of 0.9 to the power 300, practically
        // nil.
        EXPECT_LT(lo[a], -0.8f * bound[a]) << a << ": both ends are reached";
        EXPECT_GT(hi[a], 0.8f * bound[a]) << a;
    }
}

TEST_F(MoverTest, LocksOnToTheNearestInRangeAfterItsDelay) {
    MoverMissile* m = StillSeeker(3);
    // The farther enemy is created first, so a search that took the first one found would pick the
    // wrong target.
    Enemy({0, 0, 30});
    SceneObject* near = Enemy({0, 0, 12});
    Enemy({0, 0, 90});  // beyond distanceLock
    engine.Start();
    engine.RunFrames(4, 0.02f);  // timetorock counts 0..3
    EXPECT_EQ(m->timetorock, 4);
    EXPECT_FALSE(m->target);
    engine.RunFrames(1, 0.02f);  // frame 5 searches
    EXPECT_EQ(m->target.get(), near);
    EXPECT_TRUE(m->locked);
    EXPECT_GT(m->damping, 3.0f) << "turning grows while it holds a target";
}

TEST_F(MoverTest, NoTargetInRangeFliesStraightAndFaster) {
    MoverMissile* m = Mover({0, 0, 0});
    m->Seeker = true;
    m->TargetTag = "Enemy";
    m->DurationLock = 0;
    m->Noise = {0, 0, 0};
    // More than twice as far as the enemy at 90 that is already out of range in the test above.
    Enemy({0, 0, 200});
    engine.Start();
    engine.RunFrames(20, 0.02f);
    EXPECT_FALSE(m->target);
    EXPECT_FALSE(m->locked);
    // Speed and SpeedMult are left at their defaults here: 20 frames at 1 each on top of 500.
    EXPECT_EQ(m->Speed, 520);
    EXPECT_NEAR(m->gameObject()->forward().z, 1, 1e-5f);
}

TEST_F(MoverTest, ATargetBehindIsDroppedAndFoundAgainTwoFramesLater) {
    // Even with DurationLock 0 one frame goes by in counting. The cycle is then: count, find and
    // lose, unlock, find again.
    MoverMissile* m = StillSeeker(0);
    Enemy({0, 0, -10});
    engine.Start();
    engine.RunFrames(1, 0.02f);  // counts
    engine.RunFrames(1, 0.02f);  // finds it, and loses it at once: it is behind
    EXPECT_FALSE(m->target);
    EXPECT_TRUE(m->locked);
    engine.RunFrames(1, 0.02f);  // no search while still locked; the lock clears
    EXPECT_FALSE(m->locked);
    // The next frame searches again and picks it; check the pick before the
    // heading test drops it, from the damping it gained.
    const float damping = m->damping;
    engine.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(m->damping, damping + 0.9f);
    EXPECT_TRUE(m->locked);
}

TEST_F(MoverTest, ARemovedTargetIsReplacedByTheNextSearch) {
    MoverMissile* m = StillSeeker(0);
    SceneObject* first = Enemy({0, 0, 8});
    SceneObject* second = Enemy({0.5f, 0, 20});
    engine.Start();
    engine.RunFrames(2, 0.02f);
    ASSERT_EQ(m->target.get(), first);
    // The removal takes effect at the end of the next frame, the missile clears its lock in the
    // one after, and a search needs a cleared lock, so the replacement arrives in the third frame.
    scene.Destroy(first);
    engine.RunFrames(1, 0.02f);  // gone at the end of that frame
    engine.RunFrames(1, 0.02f);  // the missile notices: no target, the lock clears
    EXPECT_FALSE(m->target);
    EXPECT_FALSE(m->locked);
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(m->target.get(), second);
}

}  // namespace
}  // namespace wh
