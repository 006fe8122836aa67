// CharacterAttack: who a melee step hits (sphere, cone, own tag, once per
// step), the damage roll, the push, and the camera shake on the followed one.
#include <gtest/gtest.h>

#include <cmath>

#include "character/character_attack.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "control/orbit.h"
#include "control/shake_camera.h"

namespace wh {
namespace {

class AttackTest : public ::testing::Test {
  protected:
    AttackTest() : scene(engine.NewScene("Attack")) {
        SceneObject* a = scene.CreateObject("Attacker");
        a->SetTag("Player");
        a->AddComponent<CharacterSystem>()->ComboAttackLists = {"0"};
        status = a->AddComponent<CharacterStatus>();
        status->BaseDamage = 10;
        status->DamageInventory = 0;
        status->PrimaryWeaponDistance = 3;
        attack = a->AddComponent<CharacterAttack>();
    }
    // A victim at `deg` degrees off the attacker's facing, `dist` away.
    CharacterStatus* Victim(float deg, float dist = 2, const char* tag = "Enemy") {
        SceneObject* v = scene.CreateObject("Victim");
        v->SetTag(tag);
        v->SetPosition({dist * std::sin(deg * kDeg2Rad), 0, dist * std::cos(deg * kDeg2Rad)});
        v->AddComponent<SphereCollider>()->radius = 0.4f;
        auto* st = v->AddComponent<CharacterStatus>();
        st->HP = 1000;
        st->BaseDefend = 0;
        st->DefendInventory = 0;
        return st;
    }
    Engine engine;
    Scene& scene;
    CharacterStatus* status;
    CharacterAttack* attack;
};

TEST_F(AttackTest, HitsWhatIsInReachAndInFrontOnceEachStep) {
    CharacterStatus* ahead = Victim(0);
    CharacterStatus* at59 = Victim(59);
    CharacterStatus* beside = Victim(90);
    CharacterStatus* far = Victim(0, 5);
    CharacterStatus* friendly = Victim(10, 2, "Player");
    // A second collider on the victim ahead: still one hit per step.
    ahead->gameObject()->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    engine.Start();
    engine.RunFrames(1, 0.02f);
    attack->DoAttack();
    attack->DoAttack();  // the same step: nobody is hit twice
    EXPECT_TRUE(attack->Activated);
    EXPECT_TRUE(attack->deploy);
    EXPECT_LT(ahead->HP, 1000);
    EXPECT_GE(ahead->HP, 1000 - 11);
    EXPECT_LT(at59->HP, 1000);
    EXPECT_EQ(beside->HP, 1000);
    EXPECT_EQ(far->HP, 1000);
    EXPECT_EQ(friendly->HP, 1000) << "the attacker's own tag is never hurt";
    EXPECT_EQ(attack->listObjHitted.size(), 2u);
    // The next step hits again.
    const int before = ahead->HP;
    attack->StartDamage();
    EXPECT_FALSE(attack->Activated);
    EXPECT_TRUE(attack->listObjHitted.empty());
    attack->DoAttack();
    EXPECT_LT(ahead->HP, before);
}

TEST_F(AttackTest, DamageRollsBetweenHalfAndAllOfDamagePlusOne) {
    CharacterStatus* v = Victim(0);
    engine.Start();
    engine.RunFrames(1, 0.02f);
    for (int damage : {2, 10}) {
        status->BaseDamage = damage;
        status->StateCal();
        int lo = 1 << 30, hi = 0;
        for (int i = 0; i < 300; ++i) {
            attack->StartDamage();
            attack->DoDamage();
            lo = std::min(lo, attack->AverageDamage);
            hi = std::max(hi, attack->AverageDamage);
        }
        EXPECT_EQ(lo, damage / 2 + 1) << damage;
        EXPECT_GE(hi, damage);
        EXPECT_LE(hi, damage + 1);
    }
    EXPECT_LT(v->HP, 1000);
}

TEST_F(AttackTest, PushesBodiesWithoutDamageManagerAndShakesTheCameraOnItsTarget) {
    SceneObject* crate = scene.CreateObject("Crate");
    crate->SetPosition({0, 0, 1.5f});
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->useGravity = false;
    SceneObject* rig = scene.CreateObject("Rig");
    rig->SetTag("MainCamera");
    rig->AddComponent<Camera>();
    auto* orbit = rig->AddComponent<OrbitSceneObject>();
    orbit->Target = crate;
    orbit->CameraLength = -5;
    engine.Start();
    engine.RunFrames(1, 0.02f);
    attack->DoAttack();
    EXPECT_NE(rig->GetComponent<ShakeCamera>(), nullptr) << "the followed object was hit";
    engine.RunFrames(1, 0.02f);
    const Vec3 v = rb->velocity();
    EXPECT_GT(v.z, 1.0f) << "pushed along forward + up";
    EXPECT_GT(v.y, 1.0f);
}

TEST_F(AttackTest, TheSphereOffsetStaysInWorldAxes) {
    // Facing -z with the sphere's centre one unit toward world +z: the near
    // victim ahead is inside the sphere, the farther one only within reach of
    // the animal itself.
    attack->Offset = {0, 0, 1};
    attack->gameObject()->SetRotation(Quat::Euler(0, 180, 0));
    CharacterStatus* near = Victim(180, 1.8f);
    CharacterStatus* far = Victim(180, 2.8f);
    engine.Start();
    engine.RunFrames(1, 0.02f);
    attack->DoAttack();
    EXPECT_LT(near->HP, 1000);
    EXPECT_EQ(far->HP, 1000);
}

}  // namespace
}  // namespace wh
