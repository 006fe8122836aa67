// The call the character core makes to an animal's inventory (src/items/): a
// ranged attack has the armed inventory launch its missiles. This header and
// its source file are the only way from src/character/ into src/items/.
#pragma once

namespace wh {

class SceneObject;

// When `animal` carries a CharacterInventory that IsArmed, launches its
// missiles at `target` (straight ahead when null) and returns true; otherwise
// does nothing and returns false.
bool InventoryFireRanged(SceneObject& animal, SceneObject* target);

}  // namespace wh
