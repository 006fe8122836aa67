// The character core's call to an animal's inventory, through the
// CharacterInventory of src/items/.
#include "character/inventory_links.h"

#include "items/character_inventory.h"

namespace wh {

bool InventoryFireRanged(SceneObject& animal, SceneObject* target) {
    auto* inventory = animal.GetComponent<CharacterInventory>();
    if (!inventory || !inventory->IsArmed) return false;
    inventory->InventoryRangeOption(target);
    return true;
}

}  // namespace wh
