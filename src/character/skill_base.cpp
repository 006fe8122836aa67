// SkillBase: the caster, damage and target tags shared by skill effects.
#include "character/skill_base.h"

#include "common/scene.h"

namespace wh {

// Matches a target's tag against a skill's list, and stamps caster and damage onto each effect
// copy it spawns.
WH_REGISTER_COMPONENT(SkillBase);
void SkillBase::Describe(ClassBuilder& d) {
    d.Field("Owner", &SkillBase::Owner)
        .Field("Damage", &SkillBase::Damage)
        .Field("TagDamage", &SkillBase::TagDamage);
}

bool SkillBase::CanDamage(const std::string& tag) const {
    // An empty list matches nothing, so such a skill can damage no tag.
    for (const std::string& t : TagDamage)
        if (t == tag) return true;
    return false;
}

SceneObject* SpawnSkillObject(Scene& scene, const SceneObject* skillTemplate, Vec3 position, Quat rotation,
                              SceneObject* owner, const int* damage) {
    if (!skillTemplate) return nullptr;
    SceneObject* copy = scene.Instantiate(skillTemplate, position, rotation);
    if (!copy) return nullptr;
    if (auto* skill = copy->GetComponent<SkillBase>()) {
        skill->Owner = owner;
        // Null keeps the Damage the copy came with; a pointer to 0 is a real value and sets it to
        // 0.
        if (damage) skill->Damage = *damage;
    }
    return copy;
}

}  // namespace wh
