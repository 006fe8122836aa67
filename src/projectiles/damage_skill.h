// DamageSkill: an explosion that acts once, before its first frame. Every
// collider touching the sphere of Radius around the object is hit: one whose
// tag TagDamage lists and whose object is damageable takes Damage from the
// Owner; whatever its tag, a collider with a rigid body is pushed outwards
// with strength Force (upward modifier 3). A victim with several colliders in
// the sphere is hit once per collider. The object does not remove itself: its
// template gives it a lifetime (a SkillFlash, for one).
//
//   { "type": "DamageSkill", "Damage": 15, "Radius": 3, "Force": 800, "TagDamage": ["Enemy"] }
#pragma once

#include "character/skill_base.h"

namespace wh {

class DamageSkill : public SkillBase {
    WH_COMPONENT(DamageSkill, SkillBase)
  public:
    int Force = 0;     // strength of the explosion push
    float Radius = 0;  // radius of the damage sphere and of the push

    // The explosion itself: what Start does, once.
    void Explode();

    void Start() override;
};

}  // namespace wh
