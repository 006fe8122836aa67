// CharacterSkillBase: arming a skill with an attack and firing it at the
// attack's damage moment.
#include "character/character_skill_base.h"

#include "character/character_attack.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "character/skill_manager.h"
#include "common/scene.h"

namespace wh {

// Delays a skill until the damage moment of the attack that carries it. DeployWithAttacking starts
// the attack and sets attackingSkill, then Update polls the attack's Activated flag and calls the
// virtual DeploySkill, which a derived class fills in. Inz must have found the attack component
// first, since Update does nothing without it.
WH_REGISTER_COMPONENT(CharacterSkillBase);
void CharacterSkillBase::Describe(ClassBuilder& d) {
    using B = CharacterSkillBase;
    d.Field("indexSkill", &B::indexSkill)
        .Field("skillManage", &B::skillManage)
        .Field("attackingSkill", &B::attackingSkill)
        .Field("character", &B::character)
        .Field("characterAttack", &B::characterAttack)
        .Field("characterSystem", &B::characterSystem)
        .Field("cooldownTemp", &B::cooldownTemp)
        .Field("SkillPoint", &B::SkillPoint)
        .Op("DeploySkillIndex", &B::DeploySkillIndex)
        .Op("DeploySkill", &B::DeploySkill)
        .Op("DeployWithAttacking", static_cast<void (B::*)()>(&B::DeployWithAttacking))
        // Scene data name one operation per binding: the slot-taking form gets its own name.
        .Op("DeployWithAttackingIndex", static_cast<void (B::*)(int)>(&B::DeployWithAttacking));
}

void CharacterSkillBase::Start() {
    Inz();
}

void CharacterSkillBase::Inz() {
    // Each reference is replaced only when the component is found, so an earlier value is
    // otherwise kept.
    if (auto* s = GetComponent<CharacterStatus>()) character = s;
    if (auto* a = GetComponent<CharacterAttack>()) characterAttack = a;
    if (auto* c = GetComponent<CharacterSystem>()) characterSystem = c;
    skillManage = scene().FindFirst<SkillManager>();
    // One zero per catalogue skill, meaning never used. Calling Inz again therefore forgets all
    // running cooldowns.
    if (SkillManager* m = skillManage.get()) cooldownTemp.assign(m->Skills.size(), 0.0f);
}

void CharacterSkillBase::Update() {
    CharacterAttack* attack = characterAttack.get();
    if (!attackingSkill || !attack || !attack->Activated) return;
    DeploySkill();
    attackingSkill = false;
    // Consumes the damage moment. If the flag stayed up, a skill armed later in the same step
    // would fire at once instead of waiting for its own attack.
    attack->Activated = false;
}

void CharacterSkillBase::DeploySkillIndex(int index) {
    indexSkill = index;
    DeploySkill();
}

void CharacterSkillBase::DeploySkill() {}

void CharacterSkillBase::DeployWithAttacking(int index) {
    if (CharacterSystem* c = characterSystem.get()) c->Attack();
    attackingSkill = true;
    // Only one skill can be armed: arming another slot before the damage moment replaces this one.
    indexSkill = index;
}

void CharacterSkillBase::DeployWithAttacking() {
    if (CharacterSystem* c = characterSystem.get()) c->Attack();
    attackingSkill = true;
}

}  // namespace wh
