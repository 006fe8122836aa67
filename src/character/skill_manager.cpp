// SkillManager: the catalogue records and their level lookups.
#include "character/skill_manager.h"

#include <algorithm>

namespace wh {

WH_REGISTER_RECORD(SkillLevel);
void SkillLevel::Describe(Builder& d) {
    d.Field("ManaCost", &SkillLevel::ManaCost)
        .Field("CoolDown", &SkillLevel::CoolDown)
        .Field("Damage", &SkillLevel::Damage)
        // Copies made in one go: a typo must not flood the scene.
        .Field("Num", &SkillLevel::Num, Limits{0, 64})
        .Field("SkillObject", &SkillLevel::SkillObject);
}

WH_REGISTER_RECORD(SkillData);
// LevelMax and the SkillLevel list are separate fields, and lookups go by the list's size alone,
// so changing LevelMax in scene data adds no levels.
void SkillData::Describe(Builder& d) {
    d.Field("SkillIcon", &SkillData::SkillIcon)
        .Field("SkillName", &SkillData::SkillName)
        .Field("Descrtiption", &SkillData::Descrtiption)
        .Field("Level", &SkillData::Level)
        .Field("LevelMax", &SkillData::LevelMax)
        .Field("SkillLevel", &SkillData::SkillLevel);
}

// The list size is floored at 0 because a negative count cast to size_t would ask for an enormous
// vector.
SkillData::SkillData(int levelmax)
    : LevelMax(levelmax), SkillLevel(static_cast<size_t>(std::max(levelmax, 0))) {}

WH_REGISTER_COMPONENT(SkillManager);
void SkillManager::Describe(ClassBuilder& d) {
    d.Field("Skills", &SkillManager::Skills);
}

// The pointer refers into Skills itself, so resizing Skills or that skill's level list can leave
// it dangling; use it at once rather than keeping it.
const SkillLevel* SkillManager::GetSkillLevel(int skillIndex, int level) const {
    if (skillIndex < 0 || skillIndex >= static_cast<int>(Skills.size())) return nullptr;
    const std::vector<SkillLevel>& levels = Skills[static_cast<size_t>(skillIndex)].SkillLevel;
    // This must come before the clamp: with no levels, last would be -1, and std::clamp is
    // undefined when its upper bound is below its lower.
    if (levels.empty()) return nullptr;
    // Levels count from 1; a level past the last uses the last, one below 1 the first.
    const int last = static_cast<int>(levels.size()) - 1;
    // With two levels last is 1, so level 0 gives index 0, level 2 gives 1 and level 5 also gives
    // 1.
    return &levels[static_cast<size_t>(std::clamp(level - 1, 0, last))];
}

// A 0 can mean a free level or no record at all; call GetSkillLevel to tell them apart.
int SkillManager::GetManaCost(int skillIndex, int level) const {
    const SkillLevel* lv = GetSkillLevel(skillIndex, level);
    return lv ? lv->ManaCost : 0;
}

float SkillManager::GetCooldown(int skillIndex, int level) const {
    const SkillLevel* lv = GetSkillLevel(skillIndex, level);
    return lv ? lv->CoolDown : 0;
}

// Null also comes back when the record exists but its SkillObject is unset.
SceneObject* SkillManager::GetSkillObject(int skillIndex, int level) const {
    const SkillLevel* lv = GetSkillLevel(skillIndex, level);
    return lv ? lv->SkillObject.get() : nullptr;
}

}  // namespace wh
