// SkillBase: what every skill effect object carries: who cast it (passed as
// the attacker of each hit), the damage of one hit and the tags it may hurt.
// It has no behaviour of its own; DamageSkill, DamageHitActive and
// ShockWaveSkill (src/projectiles/) build on it. The skill system
// (CharacterSkillManager, beside it) fills Owner and Damage on the copy it
// spawns, before the copy's first frame.
//
//   { "type": "DamageSkill", "Damage": 12, "TagDamage": ["Enemy"], "Radius": 3 }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class SkillBase : public Component {
    WH_COMPONENT(SkillBase, Component)
  public:
    Ref<SceneObject> Owner;                       // the caster
    int Damage = 0;                               // damage of one hit
    std::vector<std::string> TagDamage{"Enemy"};  // tags this skill may damage

    // True when `tag` equals one of TagDamage exactly.
    bool CanDamage(const std::string& tag) const;
};

// Spawns a copy of `skillTemplate` at `position` with `rotation` and, when the
// copy carries a SkillBase, hands it `owner` (and `damage` unless null).
// Returns the copy (none without a template).
SceneObject* SpawnSkillObject(Scene& scene, const SceneObject* skillTemplate, Vec3 position, Quat rotation,
                              SceneObject* owner, const int* damage);

}  // namespace wh
