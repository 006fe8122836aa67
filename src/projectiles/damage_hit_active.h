// DamageHitActive: a trap. The first collider entering its trigger volume
// whose tag TagDamage lists sets it off: it spawns its explosiveObject at its
// own place, handing the explosion its Owner (the explosion keeps its own
// template's Damage), and removes itself. Other tags pass over it.
//
//   { "type": "DamageHitActive", "TagDamage": ["Enemy"], "explosiveObject": {"template": "TrapBlast"} }
//   plus a trigger collider on the same object.
#pragma once

#include "character/skill_base.h"

namespace wh {

class DamageHitActive : public SkillBase {
    WH_COMPONENT(DamageHitActive, SkillBase)
  public:
    Ref<SceneObject> explosiveObject;  // template of what it turns into

    void OnTriggerEnter(Collider& other) override;

  private:
    // Set on the first matching contact: the removal waits for the end of the
    // frame, and later physics steps of the same frame must not set it off again.
    bool fired_ = false;
};

}  // namespace wh
