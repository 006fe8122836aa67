// ItemPickup: an item lying in the world. Every physics step in which a
// character with a CharacterInventory stands in the trigger volume, it gets
// Num of item IndexItem (stacked onto what it carries, or listed and worn if
// new) and SoundPickup plays at the main camera. Only the player's animal
// (PlayerManager) collects, unless CanPickByAI lets any character do so.
// With DestroyWhenPickup the pickup then goes (its parent object, or its own
// object when it has no parent) and gives its items once only, however many
// physics steps of the frame report the character before the removal at the
// frame's end. Without it the pickup stays and gives again every step.
//
//   { "type": "ItemPickup", "IndexItem": 4, "Num": 1, "SoundPickup": "pickup" }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ItemPickup : public Component {
    WH_COMPONENT(ItemPickup, Component)
  public:
    bool DestroyWhenPickup = true;
    Ref<AudioClip> SoundPickup;
    int IndexItem = 0;
    int Num = 1;
    bool CanPickByAI = false;

    // What one physics step inside the volume does for that object.
    void Collect(SceneObject& other);

    void OnTriggerStay(Collider& other) override;
};

}  // namespace wh
