// MoneyCounter: the HUD's money display. Every frame it writes the money of
// the player's animal (its CharacterInventory) into MoneyText. Without an
// Inventory set in scene data it takes the inventory of the object marked
// with PlayerManager, once there is one.
//
//   { "name": "Money", "components": [ { "type": "RectTransform", ... }, { "type": "Image", ... },
//       { "type": "MoneyCounter", "MoneyText": "Canvas/Money/Amount" } ] }
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "common/ui.h"

namespace wh {

class CharacterInventory;

class MoneyCounter : public Component {
    WH_COMPONENT(MoneyCounter, Component)
  public:
    Ref<CharacterInventory> Inventory;
    Ref<Text> MoneyText;

    void Update() override;
};

}  // namespace wh
