// SkillManager: the scene's skill catalogue. Each SkillData is one skill with
// a SkillLevel record per level (mana cost, cooldown, damage handed to each
// effect, number of effect copies, the effect template). A skill is named by
// its index in Skills; levels count from 1. Lookups take the level's record,
// the highest one for a level above the last, and give a neutral value for a
// skill without levels.
//
//   { "type": "SkillManager", "Skills": [
//     { "SkillName": "Roar", "LevelMax": 2, "SkillLevel": [
//       { "CoolDown": 6, "Damage": 8, "SkillObject": {"template": "RoarWave"} },
//       { "CoolDown": 5, "Damage": 12, "SkillObject": {"template": "RoarWave"} } ] } ] }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

// One level of a skill.
struct SkillLevel {
    WH_RECORD(SkillLevel)
    int ManaCost = 2;              // offered by the catalogue; deploying does not charge it
    float CoolDown = 0;            // seconds between two deployments
    int Damage = 10;               // damage handed to each spawned effect
    int Num = 1;                   // effect copies per deployment
    Ref<SceneObject> SkillObject;  // the effect template (carries a SkillBase)
};

// One skill of the catalogue.
struct SkillData {
    WH_RECORD(SkillData)
    // `levelmax` default levels; scene data normally give the list itself.
    explicit SkillData(int levelmax = 0);

    std::string SkillIcon;  // picture name
    std::string SkillName = "Skill Name";
    std::string Descrtiption = "Description";
    int Level = 1;
    int LevelMax = 0;
    std::vector<wh::SkillLevel> SkillLevel;
};

class SkillManager : public Component {
    WH_COMPONENT(SkillManager, Component)
  public:
    std::vector<SkillData> Skills;

    // The record of `level` (from 1; above the last: the last) of skill
    // `skillIndex`; none for a skill without levels or outside the catalogue.
    const SkillLevel* GetSkillLevel(int skillIndex, int level) const;
    int GetManaCost(int skillIndex, int level) const;              // neutral 0
    float GetCooldown(int skillIndex, int level) const;            // neutral 0
    SceneObject* GetSkillObject(int skillIndex, int level) const;  // neutral none
};

}  // namespace wh
