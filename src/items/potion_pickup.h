// PotionPickup: a healing herb in the world. When the player's animal (it
// carries PlayerManager and a CharacterStatus) walks into the trigger volume,
// its health rises by 20; the status cuts the player's animal back to 100 in
// its own frame step. ParticlePotion is copied at the pickup (and left to
// remove itself), SoundPickup plays there, and the world object the pickup
// belongs to (its parent) goes.
//
//   { "type": "PotionPickup", "ParticlePotion": { "template": "HealSparkles" }, "SoundPickup": "chime" }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class PotionPickup : public Component {
    WH_COMPONENT(PotionPickup, Component)
  public:
    static constexpr int kHeal = 20;  // health given, whatever the herb

    Ref<SceneObject> ParticlePotion;
    Ref<AudioClip> SoundPickup;

    void Collect(SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
