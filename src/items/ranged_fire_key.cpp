// RangedFireKey: the key that launches the equipped ranged weapons.
#include "items/ranged_fire_key.h"

#include "character/character_attack.h"
#include "common/engine.h"
#include "common/input.h"
#include "items/character_inventory.h"

namespace wh {

// Launches ranged weapons from a key press or from the bound operation; both go through Fire,
// which works on the inventory's object.
WH_REGISTER_COMPONENT(RangedFireKey);
void RangedFireKey::Describe(ClassBuilder& d) {
    d.Field("inventory", &RangedFireKey::inventory)
        .Field("Key", &RangedFireKey::Key)
        .Op("Fire", &RangedFireKey::Fire);
}

void RangedFireKey::Fire() {
    CharacterInventory* inv = inventory.get();
    // A disabled or inactive inventory launches nothing and makes no sound.
    if (!inv || !inv->isActiveAndEnabled()) return;
    if (auto* attack = inv->GetComponent<CharacterAttack>()) attack->PlaySoundLaunch();
    inv->InventoryRangeOption();
}

void RangedFireKey::Update() {
    // An empty Key turns off the keyboard way only; Fire can still be called.
    if (!Key.empty() && engine().input().GetKeyDown(Key)) Fire();
}

}  // namespace wh
