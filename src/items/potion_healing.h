// PotionHealing: the effect of a used healing item. Using an item copies its
// ItemMould onto the user as a child (CharacterInventory::UseItem); this
// component, on that copy, gives the parent's CharacterStatus HPheal health
// before its first frame, plays Sounds, and removes the copy 3 seconds later.
// Without a parent it heals nobody and still goes after 3 seconds.
//
//   { "name": "HerbTea", "components": [ { "type": "PotionHealing", "HPheal": 25, "Sounds": "chime" } ] }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class PotionHealing : public Component {
    WH_COMPONENT(PotionHealing, Component)
  public:
    static constexpr float kLifeTime = 3;

    int HPheal = 10;
    Ref<AudioClip> Sounds;

    void Start() override;
};

}  // namespace wh
