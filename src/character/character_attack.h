// CharacterAttack: what an attack hits at its damage moment. CharacterSystem
// calls DoAttack once per attack step (when the clip reaches its AttackTime)
// and StartDamage when the step ends. A melee attack hurts every damageable
// object in a sphere around the animal (radius: CharacterStatus
// PrimaryWeaponDistance) that does not share the animal's tag and lies within
// the cone cos >= MeleeDirection around its facing, once per step, and pushes
// what it hits; a ranged attack asks the inventory to launch its missiles.
//
//   { "type": "CharacterAttack", "Offset": [0, 0.5, 0], "Force": 500 }
#pragma once

#include <vector>

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterSystem;

class CharacterAttack : public Component {
    WH_COMPONENT(CharacterAttack, Component)
  public:
    Vec3 Offset{0, 0, 0};         // sphere centre offset, world axes
    float MeleeDirection = 0.5f;  // minimum cosine to the facing direction
    int Force = 500;
    std::vector<Ref<AudioClip>> SoundHit;
    bool Activated = false;
    int AverageDamage = 0;
    bool deploy = false;
    std::vector<Ref<SceneObject>> listObjHitted;  // objects hit in this step (each once)
    Ref<CharacterSystem> character;

    void DoAttack();
    void DoDamage();
    void DoRangeDamage(SceneObject* target);
    void StartDamage();
    void AddObjHitted(SceneObject* obj);
    bool WasHitted(const SceneObject* obj) const;
    void PlaySoundLaunch();

    void Start() override;
};

}  // namespace wh
