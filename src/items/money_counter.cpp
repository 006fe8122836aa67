// MoneyCounter: shows the player's money on the HUD.
#include "items/money_counter.h"

#include <string>

#include "common/scene.h"
#include "control/player_manager.h"
#include "items/character_inventory.h"

namespace wh {

// Copies the Money of a CharacterInventory into a HUD text in each Update, looking the inventory
// up itself when none is set.
WH_REGISTER_COMPONENT(MoneyCounter);
void MoneyCounter::Describe(ClassBuilder& d) {
    d.Field("Inventory", &MoneyCounter::Inventory).Field("MoneyText", &MoneyCounter::MoneyText);
}

void MoneyCounter::Update() {
    // Tried again in each frame while Inventory is unset, so the player may appear after the HUD
    // does.
    if (!Inventory)
        if (auto* player = scene().FindFirst<PlayerManager>())
            Inventory = player->GetComponent<CharacterInventory>();
    Text* label = MoneyText.get();
    CharacterInventory* inventory = Inventory.get();
    if (label && inventory) label->text = std::to_string(inventory->Money);
}

}  // namespace wh
