// GoldPickup: a coin (or purse) in the world. When the player's animal (it
// carries PlayerManager and a CharacterInventory) walks into the trigger
// volume, its money rises by Gold, SoundPickup plays at the pickup and the
// world object the pickup belongs to (its parent) goes.
//
//   { "name": "Coin", "children": [ { "name": "Pickup", "components": [
//       { "type": "SphereCollider", "isTrigger": true, "radius": 0.8 },
//       { "type": "GoldPickup", "Gold": 10, "SoundPickup": "pickup" } ] } ] }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class GoldPickup : public Component {
    WH_COMPONENT(GoldPickup, Component)
  public:
    int Gold = 0;
    Ref<AudioClip> SoundPickup;

    // What entering the volume does for the object that touched it.
    void Collect(SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
