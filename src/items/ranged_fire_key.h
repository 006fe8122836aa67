// RangedFireKey: a desktop key (and a bindable operation for a touch button)
// that makes the animal launch the missiles of its equipped ranged weapons
// straight ahead, with the animal's launch sound, without an attack clip.
// The playground uses it so its ranged weapon can be tried beside the bite.
//
//   { "type": "RangedFireKey", "inventory": "/Player", "Key": "G" }
#pragma once

#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterInventory;

class RangedFireKey : public Component {
    WH_COMPONENT(RangedFireKey, Component)
  public:
    Ref<CharacterInventory> inventory;
    std::string Key = "G";

    // Launches once: what the key does.
    void Fire();
    void Update() override;
};

}  // namespace wh
