// Skill effect objects: the area blast (damage by tag, push within the radius
// only), the contact trap, the shock wave's drops over its life, the bomb's
// throw and delay, and the flash that shows and ends an effect. Real physics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "control/orbit.h"
#include "control/shake_camera.h"
#include "engine/core/scene_runtime.h"
#include "projectiles/damage_hit_active.h"
#include "projectiles/damage_skill.h"
#include "projectiles/shock_wave_skill.h"
#include "projectiles/skill_flash.h"
#include "projectiles/throw_bomb_skill.h"

namespace wh {
namespace {

// The step for all runs in these tests: 50 frames make one second.
constexpr float kDt = 0.02f;

class SkillEffectTest : public ::testing::Test {
  protected:
    // The caster has a tag but no collider or body, so a blast cannot touch it; it serves just as
    // the owner to be passed on.
    SkillEffectTest() : scene(engine.NewScene("Skills")) {
        caster = scene.CreateObject("Caster");
        caster->SetTag("Player");
    }
    // A damageable animal with a sphere collider (and a second one if asked).
    CharacterStatus* Animal(const std::string& tag, Vec3 at, bool twoColliders = false) {
        // With 100 points and no defence the points lost equal the damage dealt, and without a
        // Rigidbody the animal stays where it was put.
        SceneObject* o = scene.CreateObject("Animal");
        o->SetTag(tag);
        o->SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.4f;
        if (twoColliders) o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        auto* s = o->AddComponent<CharacterStatus>();
        s->HP = 100;
        s->BaseDefend = 0;
        s->DefendInventory = 0;
        return s;
    }
    // A loose box without gravity, so only a push moves it.
    Rigidbody* Box(Vec3 at, const std::string& tag = "Untagged") {
        SceneObject* o = scene.CreateObject("Box");
        o->SetTag(tag);
        o->SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        return rb;
    }
    // An explosion template: radius 2, Damage 7, Force 400.
    SceneObject* BlastTemplate(const char* name = "Blast") {
        SceneObject* t = SceneRuntime::CreateTemplateRoot(scene, name);
        // The list of damaged tags is left at its default, which covers Enemy but not Player, as
        // the blast test relies on.
        auto* d = t->AddComponent<DamageSkill>();
        d->Damage = 7;
        d->Radius = 2;
        d->Force = 400;
        return t;
    }
    std::vector<DamageSkill*> Blasts() const { return scene.FindAll<DamageSkill>(); }

    Engine engine;
    Scene& scene;
    SceneObject* caster;
};

TEST_F(SkillEffectTest, BlastDamagesListedTagsAndPushesEveryBodyWithinItsRadiusOnly) {
    struct Case {
        const char* what;
        const char* tag;
        Vec3 at;
        bool body;  // a loose box instead of an animal
        bool twoColliders;
        int hpLost;
        bool pushed;
    };
    // Damage is dealt per collider, so two colliders cost 2 * 7 = 14. The outside cases sit at
    // 3.5, so that even their near sides (3.1 for the sphere, 3.2 for the box) are beyond the
    // radius of 2. The push heeds neither tag nor owner: the caster's body, 1.4 away, is thrown as
    // well.
    const Case cases[] = {
        {"enemy inside", "Enemy", {1.5f, 0, 0}, false, false, 7, false},
        {"enemy with two colliders", "Enemy", {0, 0, 1.2f}, false, true, 14, false},
        {"enemy outside", "Enemy", {0, 0, -3.5f}, false, false, 0, false},
        {"the player inside", "Player", {-1.5f, 0, 0}, false, false, 0, false},
        {"box inside", "Untagged", {0, 0, -1.5f}, true, false, 0, true},
        {"box outside", "Untagged", {3.5f, 0, 0}, true, false, 0, false},
        {"the caster's own body", "Player", {1, 0, 1}, true, false, 0, true},
    };
    std::vector<CharacterStatus*> animals;
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        // Both lists get an entry per case, null in the one that does not apply, so that index i
        // means the same case in all three.
        animals.push_back(c.body ? nullptr : Animal(c.tag, c.at, c.twoColliders));
        bodies.push_back(c.body ? Box(c.at, c.tag) : nullptr);
    }
    SceneObject* blast = scene.Instantiate(BlastTemplate(), {0, 0, 0}, Quat::Identity());
    // Set before the first frame runs, so the owner is known when the blast acts and can be
    // recorded as the killer.
    blast->GetComponent<DamageSkill>()->Owner = caster;
    engine.Start();
    engine.RunFrames(3, kDt);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (CharacterStatus* a = animals[i]) {
            EXPECT_EQ(100 - a->HP, c.hpLost) << c.what;
            if (c.hpLost > 0) {
                EXPECT_EQ(a->killer.get(), caster) << c.what << ": the caster is the attacker";
            }
        }
        if (Rigidbody* rb = bodies[i]) {
            const Vec3 v = rb->velocity();
            if (c.pushed) {
                // A positive dot product with the horizontal offset from the centre means outwards
                // in any direction: for the box at z = -1.5 the velocity's z must be negative. The
                // upward part is kept out of it and checked on its own.
                EXPECT_GT(Vec3::Dot(v, Vec3{c.at.x, 0, c.at.z}), 0.0f) << c.what << ": pushed outwards";
                EXPECT_GT(v.y, 0.0f) << c.what << ": and upwards";
            } else {
                EXPECT_LT(v.Length(), 1e-4f) << c.what;
            }
        }
    }
    // It acts once: later frames change nothing.
    const int hp = animals[0]->HP;
    engine.RunFrames(5, kDt);
    EXPECT_EQ(animals[0]->HP, hp);
    EXPECT_NE(scene.FindByName("Blast"), nullptr) << "a blast does not remove itself";
}

TEST_F(SkillEffectTest, TrapExplodesOnceOnAListedTagWithTheCasterAsOwnerAndTheBlastsOwnDamage) {
    struct Case {
        const char* what;
        std::vector<std::string> walkers;  // tags of the bodies that roll onto the trap
        bool explodes;
    };
    const Case cases[] = {
        {"an enemy", {"Enemy"}, true},
        {"an unlisted tag", {"Untagged"}, false},
        {"two enemies in the same step", {"Enemy", "Enemy"}, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine and scene, as a trap that went off, or its blast, would
        // spoil the next one.
        Engine e;
        Scene& s = e.NewScene("Trap");
        SceneObject* owner = s.CreateObject("Caster");
        SceneObject* blastT = SceneRuntime::CreateTemplateRoot(s, "TrapBlast");
        auto* bd = blastT->AddComponent<DamageSkill>();
        bd->Damage = 25;
        bd->Radius = 1;
        SceneObject* trap = s.CreateObject("Trap");
        trap->SetPosition({0, 0, 0});
        auto* zone = trap->AddComponent<SphereCollider>();
        zone->radius = 0.8f;
        zone->isTrigger = true;
        auto* hit = trap->AddComponent<DamageHitActive>();
        hit->TagDamage = {"Enemy"};
        hit->Owner = owner;
        // Differs from the template's 25 on purpose: if the trap handed its own damage on, the
        // blast would show 3.
        hit->Damage = 3;
        hit->explosiveObject = blastT;
        for (size_t i = 0; i < c.walkers.size(); ++i) {
            SceneObject* w = s.CreateObject("Walker");
            w->SetTag(c.walkers[i]);
            // Placed at x = 0 and 0.2, the walkers are inside the zone of radius 0.8 from the
            // start, so two enemies touch the trap in the same step. It must then explode once,
            // not once per contact.
            w->SetPosition({0.2f * static_cast<float>(i), 0, 0});
            w->AddComponent<SphereCollider>()->radius = 0.3f;
            // The trap itself has no body, and a trigger raises nothing between two static
            // colliders, so the walkers need one.
            w->AddComponent<Rigidbody>()->useGravity = false;
        }
        e.Start();
        e.RunFrames(3, kDt);
        const std::vector<DamageSkill*> blasts = s.FindAll<DamageSkill>();
        if (c.explodes) {
            ASSERT_EQ(blasts.size(), 1u) << c.what;
            EXPECT_EQ(blasts[0]->Owner.get(), owner) << c.what;
            EXPECT_EQ(blasts[0]->Damage, 25) << c.what << ": the blast keeps its template's damage";
            EXPECT_EQ(s.FindByName("Trap"), nullptr) << c.what << ": the trap is gone";
        } else {
            EXPECT_TRUE(blasts.empty()) << c.what;
            EXPECT_NE(s.FindByName("Trap"), nullptr) << c.what << ": the trap stays";
        }
    }
}

TEST_F(SkillEffectTest, TrapWithoutExplosionStillGoesOnContact) {
    SceneObject* trap = scene.CreateObject("Trap");
    auto* zone = trap->AddComponent<SphereCollider>();
    zone->isTrigger = true;
    // No explosion template and no owner are set, so the trap has nothing to spawn when touched
    // and must still remove itself.
    trap->AddComponent<DamageHitActive>();
    SceneObject* w = scene.CreateObject("Walker");
    w->SetTag("Enemy");
    w->AddComponent<SphereCollider>()->radius = 0.3f;
    w->AddComponent<Rigidbody>()->useGravity = false;
    engine.Start();
    engine.RunFrames(3, kDt);
    EXPECT_EQ(scene.FindByName("Trap"), nullptr);
}

TEST_F(SkillEffectTest, ShockWaveTravelsItsLifeDroppingCopiesWithItsOwnerAndDamage) {
    SceneObject* rig = scene.CreateObject("Rig");
    // The rig starts without a ShakeCamera, so finding one later shows that the wave put it there.
    rig->AddComponent<OrbitSceneObject>();
    SceneObject* drop = SceneRuntime::CreateTemplateRoot(scene, "Drop");
    // The 1 here must be overwritten by the wave's 9 on each copy.
    drop->AddComponent<SkillBase>()->Damage = 1;
    engine.Start();
    // Lets the clock move on first, so the drop timing cannot pass just because the wave was made
    // at time zero.
    engine.RunFrames(50, kDt);  // a second into the scene, as in play

    SceneObject* wave = scene.CreateObject("Wave");
    wave->SetPosition({1, 0, 2});
    wave->SetEulerAngles({0, 90, 0});  // along +x
    auto* w = wave->AddComponent<ShockWaveSkill>();
    w->Skill = drop;
    w->Speed = 10;
    w->Spawnrate = 0.2f;
    w->LifeTime = 1;
    w->Owner = caster;
    w->Damage = 9;
    // The wave is found as a SkillBase itself, so it is taken off the count for as long as it
    // exists.
    auto drops = [&] { return scene.FindAll<SkillBase>().size() - (scene.FindByName("Wave") ? 1 : 0); };
    engine.RunFrames(1, kDt);
    EXPECT_EQ(drops(), 1u) << "the first drop comes in the wave's first frame";
    EXPECT_NE(rig->GetComponent<ShakeCamera>(), nullptr) << "the wave shakes the camera as it starts";
    Vec3 last = wave->position();
    // The position is saved before each frame because the wave may be removed in it, after which
    // the pointer must not be used. The limit of 60 frames (1.2 s) ends the loop even if the wave
    // never goes.
    for (int f = 0; f < 60 && scene.FindByName("Wave"); ++f) {
        last = wave->position();
        engine.RunFrames(1, kDt);
    }
    EXPECT_EQ(scene.FindByName("Wave"), nullptr) << "gone after its life";
    // Speed 10 for 1 s from x = 1 ends near 11. One frame covers 0.2 units, so the tolerance
    // allows for about two frames.
    EXPECT_NEAR(last.x - 1, 10, 0.5f) << "about Speed x LifeTime along its forward axis";
    EXPECT_NEAR(last.z, 2, 1e-4f);
    const std::vector<SkillBase*> dropped = scene.FindAll<SkillBase>();
    // A life of 1 s with a drop at the start and then about every 0.2 s gives five; one fewer is
    // accepted for rounding to whole frames.
    EXPECT_GE(dropped.size(), 4u);
    EXPECT_LE(dropped.size(), 5u);
    for (SkillBase* d : dropped) {
        EXPECT_EQ(d->Owner.get(), caster);
        EXPECT_EQ(d->Damage, 9);
        // The wave is turned by 90 degrees, so a copied rotation would show w = 0.707 here.
        EXPECT_EQ(d->gameObject()->rotation().w, 1.0f) << "drops come without rotation";
    }
}

TEST_F(SkillEffectTest, BombExplodesAfterItsDelayHeldByAPauseAndFliesOnlyWithABody) {
    struct Case {
        const char* what;
        bool body;
        bool paused;
    };
    const Case cases[] = {{"thrown", true, false}, {"no body", false, false}, {"paused", false, true}};
    for (const Case& c : cases) {
        Engine e;
        Scene& s = e.NewScene("Bomb");
        SceneObject* blastT = SceneRuntime::CreateTemplateRoot(s, "BombBlast");
        blastT->AddComponent<DamageSkill>()->Damage = 30;
        SceneObject* bomb = s.CreateObject("Bomb");
        bomb->SetEulerAngles({0, 90, 0});  // thrown along +x
        auto* t = bomb->AddComponent<ThrowBombSkill>();
        t->Dulation = 1;
        t->DamageSkill = blastT;
        if (c.body) {
            // There is no floor and gravity is left at its default, so the height of the thrown
            // bomb is not checked, just how far it got along x.
            bomb->AddComponent<SphereCollider>()->radius = 0.2f;
            bomb->AddComponent<Rigidbody>()->mass = 1;
        }
        e.Start();
        // With the time scale at 0 frames still run but scaled time stands still, so the countdown
        // of 1 s never advances.
        if (c.paused) e.clock().SetTimeScale(0);
        e.RunFrames(45, kDt);  // 0.9 s
        EXPECT_TRUE(s.FindAll<DamageSkill>().empty()) << c.what << ": not yet";
        // Copied now, since the bomb is removed during the next run.
        const Vec3 at = bomb->position();
        if (c.body) {
            EXPECT_GT(at.x, 0.5f) << c.what << ": thrown forward";
        } else {
            EXPECT_EQ(at, Vec3(0, 0, 0)) << c.what << ": stays put";
        }
        e.RunFrames(10, kDt);  // 1.1 s
        const std::vector<DamageSkill*> blasts = s.FindAll<DamageSkill>();
        if (c.paused) {
            EXPECT_TRUE(blasts.empty()) << c.what << ": a pause holds the countdown";
            EXPECT_NE(s.FindByName("Bomb"), nullptr) << c.what;
            // The checks below are about a blast that went off, which a paused bomb never has.
            continue;
        }
        ASSERT_EQ(blasts.size(), 1u) << c.what;
        EXPECT_EQ(s.FindByName("Bomb"), nullptr) << c.what << ": the bomb is gone";
        EXPECT_EQ(blasts[0]->Damage, 30) << c.what;
        EXPECT_EQ(blasts[0]->Owner.get(), nullptr) << c.what << ": nothing is set on the blast";
        // A bomb without a body never left the origin, so its blast must appear exactly there.
        // Where a thrown one ends up depends on the flight.
        if (!c.body) {
            EXPECT_EQ(blasts[0]->gameObject()->position(), Vec3(0, 0, 0)) << c.what;
        }
    }
}

TEST_F(SkillEffectTest, FlashGrowsFadesAndEndsItsEffect) {
    SceneObject* fx = scene.CreateObject("Flash");
    fx->SetLocalScale({0.5f, 0.5f, 0.5f});
    // The renderer sits on a child, so the fade must reach below the object that carries the
    // effect.
    SceneObject* shape = scene.CreateObject("Shape", fx);
    auto* mesh = shape->AddComponent<MeshRenderer>();
    mesh->material.color = {1, 0.5f, 0, 0.8f};
    auto* f = fx->AddComponent<SkillFlash>();
    f->Duration = 0.5f;
    // Works as a factor on the starting scale: x heads for 0.5 * 4 = 2, while y, with a factor of
    // 1, stays at 0.5. Were it a final scale, y would be on its way to 1.
    f->EndScale = {4, 1, 4};
    engine.Start();
    engine.RunFrames(10, kDt);  // 0.2 s
    EXPECT_GT(fx->localScale().x, 0.5f);
    EXPECT_LT(fx->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(fx->localScale().y, 0.5f);
    EXPECT_LT(mesh->material.color.a, 0.8f);
    EXPECT_GT(mesh->material.color.a, 0.0f);
    // 26 frames in all are 0.52 s, just past the duration of 0.5. The object and its child are
    // gone then, so the check goes by name and not through the old pointers.
    engine.RunFrames(16, kDt);
    EXPECT_EQ(scene.FindByName("Flash"), nullptr);
}

}  // namespace
}  // namespace wh
