// Skills: the catalogue's level lookups (clamped, neutral without levels),
// the cooldown per catalogue skill shared by slots, the effect copies with
// their owner, damage and spread, and the skill going off only at the armed
// attack's damage moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_attack.h"
#include "character/character_skill_manager.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "character/skill_base.h"
#include "character/skill_manager.h"
#include "common/animation.h"
#include "common/engine.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

// The catalogue of the tests: 0 "Bite" with two levels, 1 "Empty" without
// levels, 2 "Roar" with one level.
class SkillTest : public ::testing::Test {
  protected:
    SkillTest() : scene(engine.NewScene("Skills")) {
        effect = SceneRuntime::CreateTemplateRoot(scene, "Effect");
        effect->AddComponent<SkillBase>();
        SceneObject* cat = scene.CreateObject("Catalogue");
        catalogue = cat->AddComponent<SkillManager>();
        SkillData bite(2);
        bite.SkillName = "Bite";
        bite.SkillLevel[0] = Level(3, 5, 7, 1);
        bite.SkillLevel[1] = Level(4, 3, 9, 3);
        SkillData empty;
        empty.SkillName = "Empty";
        SkillData roar(1);
        roar.SkillName = "Roar";
        roar.SkillLevel[0] = Level(1, 2, 4, 1);
        catalogue->Skills = {bite, empty, roar};

        animal = scene.CreateObject("Animal");
        animal->SetTag("Player");
        status = animal->AddComponent<CharacterStatus>();
        attack = animal->AddComponent<CharacterAttack>();
        skills = animal->AddComponent<CharacterSkillManager>();
        skills->SkillIndex = {0, 0, 2};
        skills->SkillLevel = {1, 2, 1};
    }
    SkillLevel Level(int mana, float cooldown, int damage, int num) {
        SkillLevel l;
        l.ManaCost = mana;
        l.CoolDown = cooldown;
        l.Damage = damage;
        l.Num = num;
        l.SkillObject = effect;
        return l;
    }
    // Runs frames until the time since start reaches `t`.
    void RunTo(float t) {
        while (engine.clock().time() < t - 1e-4f) engine.RunFrames(1, kDt);
    }
    size_t Copies() const { return scene.FindAll<SkillBase>().size(); }

    Engine engine;
    Scene& scene;
    SceneObject* effect;
    SkillManager* catalogue;
    SceneObject* animal;
    CharacterStatus* status;
    CharacterAttack* attack;
    CharacterSkillManager* skills;
};

TEST_F(SkillTest, LevelLookupsClampToTheDefinedLevelsAndAreNeutralWithoutThem) {
    struct Case {
        int skill, level;
        int mana;
        float cooldown;
        bool hasLevel;
        int damage;
    };
    const Case cases[] = {
        {0, 1, 3, 5, true, 7},  {0, 2, 4, 3, true, 9},   {0, 7, 4, 3, true, 9},   // above the last: the last
        {0, 0, 3, 5, true, 7},                                                    // below 1: the first
        {2, 1, 1, 2, true, 4},  {2, 3, 1, 2, true, 4},   {1, 1, 0, 0, false, 0},  // no levels: neutral
        {9, 1, 0, 0, false, 0}, {-1, 1, 0, 0, false, 0},                          // not in the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.skill) + " level " + std::to_string(c.level));
        EXPECT_EQ(catalogue->GetManaCost(c.skill, c.level), c.mana);
        EXPECT_FLOAT_EQ(catalogue->GetCooldown(c.skill, c.level), c.cooldown);
        const SkillLevel* lv = catalogue->GetSkillLevel(c.skill, c.level);
        ASSERT_EQ(lv != nullptr, c.hasLevel);
        EXPECT_EQ(catalogue->GetSkillObject(c.skill, c.level), c.hasLevel ? effect : nullptr);
        if (lv) {
            EXPECT_EQ(lv->Damage, c.damage);
        }
    }
    // A record made for n levels holds n default levels.
    SkillData three(3);
    EXPECT_EQ(three.SkillLevel.size(), 3u);
    EXPECT_EQ(three.LevelMax, 3);
    EXPECT_EQ(three.SkillLevel[2].Damage, 10);
    EXPECT_EQ(three.SkillName, "Skill Name");
}

TEST_F(SkillTest, CooldownHoldsPerCatalogueSkillAndSlotsOfOneSkillShareIt) {
    engine.Start();
    engine.RunFrames(1, kDt);
    ASSERT_EQ(skills->cooldownTemp.size(), 3u) << "one entry per catalogue skill";
    struct Attempt {
        float at;
        int slot;
        bool passes;
    };
    // Slot 0 is Bite level 1 (5 s), slot 1 Bite level 2 (3 s), slot 2 Roar (2 s).
    // Times a frame past a boundary: the clock sums 0.02 s steps in floats.
    const Attempt attempts[] = {
        {2.0f, 0, true},    // never used: ready
        {2.9f, 0, false},   // within its cooldown (also early in the scene)
        {4.0f, 1, false},   // the same skill from another slot: 3 s from 2.0 not yet over
        {4.0f, 2, true},    // another skill has its own cooldown
        {5.02f, 1, true},   // 3 s after 2.0
        {9.96f, 0, false},  // 5 s after 5.02 not yet over
        {10.06f, 0, true},
    };
    size_t copies = 0;
    for (const Attempt& a : attempts) {
        RunTo(a.at);
        skills->DeploySkillIndex(a.slot);
        const size_t made = a.slot == 1 ? 3 : 1;  // Bite level 2 throws three copies
        if (a.passes) copies += made;
        EXPECT_EQ(Copies(), copies) << "slot " << a.slot << " at " << a.at;
    }
    EXPECT_NEAR(skills->cooldownTemp[0], 10.06f, 1e-3f);
    EXPECT_NEAR(skills->cooldownTemp[2], 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(skills->cooldownTemp[1], 0.0f);
    // What the HUD shows for slot 0 a second later.
    RunTo(11.06f);
    EXPECT_NEAR(skills->CooldownLeft(0), 4.0f, 1e-3f);
    EXPECT_EQ(skills->SkillName(0), "Bite");
}

TEST_F(SkillTest, CopiesCarryTheAnimalAsOwnerTheLevelsDamageAndFanOutAlongWorldX) {
    animal->SetPosition({2, 0, 3});
    engine.Start();
    engine.RunFrames(1, kDt);
    skills->DeploySkillIndex(1);  // Bite level 2: three copies, damage 9
    const std::vector<SkillBase*> copies = scene.FindAll<SkillBase>();
    ASSERT_EQ(copies.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        SkillBase* c = copies[i];
        EXPECT_EQ(c->Owner.get(), animal);
        EXPECT_EQ(c->Damage, 9);
        EXPECT_EQ(c->gameObject()->position(), Vec3(2, 0, 3));
        const Vec3 f = c->gameObject()->forward();
        EXPECT_NEAR(f.y, 0, 1e-5f);
        EXPECT_GT(f.z, 0.7f) << "at most 0.9 sideways per unit forward";
        const float side[] = {-1, 0, 1};  // the first leans to -x, the middle one faces ahead
        EXPECT_GE(f.x * side[i], -1e-5f) << i;
        if (i == 1) {
            EXPECT_NEAR(f.x, 0, 1e-5f) << "the middle one faces straight ahead";
        }
    }
}

TEST_F(SkillTest, WithoutStatusNothingIsSpawnedButTheCooldownStarts) {
    scene.Destroy(status);
    engine.Start();
    engine.RunFrames(5, kDt);
    skills->DeploySkillIndex(2);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_NEAR(skills->cooldownTemp[2], 0.1f, 1e-4f);
}

TEST_F(SkillTest, BadSlotsAndAMissingCatalogueDeployNothing) {
    skills->SkillIndex = {0, 5};
    skills->SkillLevel = {1};
    engine.Start();
    engine.RunFrames(1, kDt);
    for (int slot : {-1, 1, 2}) skills->DeploySkillIndex(slot);
    EXPECT_EQ(Copies(), 0u);
    skills->skillManage.reset();
    skills->DeploySkillIndex(0);
    EXPECT_EQ(Copies(), 0u);
}

// An animal that really bites: a named-clip attack of 0.5 s whose damage
// moment is 0.2 s in.
TEST_F(SkillTest, AnArmedSkillFiresOnlyAtTheAttacksDamageMoment) {
    AnimationClip& clip = AnimationClip::Create("sk_bite");
    clip.length = 0.5f;
    clip.wrapMode = WrapMode::Clamp;
    clip.AddEulerKey("Head", 0, {0, 0, 0});
    clip.AddEulerKey("Head", 0.5f, {30, 0, 0});
    scene.CreateObject("Head", animal);
    auto* system = animal->AddComponent<CharacterSystem>();
    system->SpeedAttack = 1;
    AttackAnimation a;
    a.AttackName = "sk_bite";
    a.AttackTime = 0.2f;
    system->AttackAnimations = {a};
    system->ComboAttackLists = {"0"};
    auto* anim = animal->AddComponent<Animation>();
    anim->AddClip(&clip);
    engine.Start();
    engine.RunFrames(2, kDt);

    // Activated without an armed skill does nothing.
    attack->Activated = true;
    engine.RunFrames(1, kDt);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(attack->Activated);
    attack->Activated = false;

    skills->DeployWithAttacking(2);
    EXPECT_EQ(skills->indexSkill, 2);
    EXPECT_TRUE(skills->attackingSkill);
    EXPECT_EQ(system->attackStack, 1) << "the press starts an attack";
    int damageFrame = -1, skillFrame = -1;
    for (int f = 0; f < 30; ++f) {
        engine.RunFrames(1, kDt);
        if (damageFrame < 0 && system->diddamaged) damageFrame = f;
        if (skillFrame < 0 && Copies() > 0) skillFrame = f;
    }
    ASSERT_GE(damageFrame, 5) << "the bite reaches its damage moment after 0.2 s";
    ASSERT_GE(skillFrame, 0);
    EXPECT_GE(skillFrame, damageFrame);
    EXPECT_LE(skillFrame, damageFrame + 1);
    EXPECT_EQ(Copies(), 1u) << "once";
    EXPECT_FALSE(skills->attackingSkill);
}

TEST_F(SkillTest, ASkillArmedWhileTheAttackIsIgnoredWaitsForALaterOne) {
    engine.Start();
    engine.RunFrames(1, kDt);
    skills->DeployWithAttacking();  // no CharacterSystem: nothing attacks
    engine.RunFrames(20, kDt);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_TRUE(skills->attackingSkill);
    attack->DoDamage();  // a later attack's damage moment
    engine.RunFrames(1, kDt);
    EXPECT_EQ(Copies(), 1u);
    EXPECT_FALSE(attack->Activated);
}

}  // namespace
}  // namespace wh
