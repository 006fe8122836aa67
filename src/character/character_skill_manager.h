// CharacterSkillManager: the skills an animal has. Each slot names a skill of
// the scene's catalogue (SkillIndex) and its level (SkillLevel, from 1).
// Deploying a slot, once its cooldown has run, spawns the level's Num effect
// copies at the animal, facing its way (several copies fan out sideways),
// each handed the animal as Owner and the level's Damage; then the cooldown
// starts again. Two slots with the same catalogue skill share its cooldown.
//
//   { "type": "CharacterSkillManager", "SkillIndex": [1, 0], "SkillLevel": [1, 2] }
#pragma once

#include <string>
#include <vector>

#include "character/character_skill_base.h"

namespace wh {

class CharacterSkillManager : public CharacterSkillBase {
    WH_COMPONENT(CharacterSkillManager, CharacterSkillBase)
  public:
    std::vector<int> SkillIndex;  // per slot: the catalogue index of its skill
    std::vector<int> SkillLevel;  // per slot: its level, from 1

    void DeploySkill() override;

    // For the HUD: the catalogue skill of a slot (-1 when the slot or the
    // catalogue entry does not exist), its level (at least 1), its cooldown
    // and the seconds left of it now (0 when ready), and its name.
    int CatalogueIndex(int slot) const;
    int LevelOf(int slot) const;
    float Cooldown(int slot) const;
    float CooldownLeft(int slot) const;
    std::string SkillName(int slot) const;
};

}  // namespace wh
