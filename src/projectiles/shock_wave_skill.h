// ShockWaveSkill: a wave that rolls forward at Speed for LifeTime seconds and
// drops a copy of its Skill (normally a DamageSkill) every Spawnrate seconds,
// handing each drop its own Owner and Damage. It shakes the camera as it
// starts and removes itself when its life is over. The first drop comes in
// the first frame whose time since start exceeds Spawnrate; with Spawnrate 0
// it drops one copy every frame.
//
//   { "type": "ShockWaveSkill", "Skill": {"template": "RoarBlast"}, "Speed": 10,
//     "Spawnrate": 0.2, "LifeTime": 1, "TagDamage": ["Enemy"] }
#pragma once

#include "character/skill_base.h"

namespace wh {

class ShockWaveSkill : public SkillBase {
    WH_COMPONENT(ShockWaveSkill, SkillBase)
  public:
    Ref<SceneObject> Skill;  // template dropped along the way
    float Speed = 0;         // units per second along its forward axis
    float Spawnrate = 0;     // seconds between drops
    float LifeTime = 1;      // seconds before the wave removes itself
    double timeTemp = 0;     // time since start of the last drop

    void Start() override;
    void Update() override;
};

}  // namespace wh
