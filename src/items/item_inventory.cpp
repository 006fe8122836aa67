// ItemInventory and ItemEmbedSlot: their field descriptions (neither has behaviour).
#include "items/item_inventory.h"

namespace wh {

// Binds the field names used in scene data to two components that only hold values for other code
// to read.
WH_REGISTER_COMPONENT(ItemInventory);
void ItemInventory::Describe(ClassBuilder& d) {
    using I = ItemInventory;
    // The quoted names are the keys of the data format, so "Missle" must keep this spelling or
    // data that uses it no longer matches.
    d.Field("Damage", &I::Damage)
        .Field("Defend", &I::Defend)
        .Field("Distance", &I::Distance)
        .Field("Type", &I::Type)
        .Field("Missle", &I::Missle)
        .Field("ItemEmbedSlotIndex", &I::ItemEmbedSlotIndex)
        .Field("SoundHit", &I::SoundHit)
        .Field("SoundLaunch", &I::SoundLaunch)
        .Field("SpeedAttack", &I::SpeedAttack)
        .Field("PrimaryWeapon", &I::PrimaryWeapon);
}

WH_REGISTER_COMPONENT(ItemEmbedSlot);
void ItemEmbedSlot::Describe(ClassBuilder& d) {
    d.Field("Item", &ItemEmbedSlot::Item).Field("Active", &ItemEmbedSlot::Active);
}

}  // namespace wh
