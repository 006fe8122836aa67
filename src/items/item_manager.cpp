// ItemManager and ItemCollector: the catalogue's description and look-ups.
#include "items/item_manager.h"

#include "items/item_inventory.h"

namespace wh {

// Describes the item catalogue's fields for loading and turns an item index into its entry or its
// equipment data, with Find as the one range check for both look-ups.
WH_REGISTER_RECORD(ItemCollector);
void ItemCollector::Describe(Builder& d) {
    using I = ItemCollector;
    d.Field("Icon", &I::Icon)
        .Field("Name", &I::Name)
        .Field("Description", &I::Description)
        .Field("Price", &I::Price)
        .Field("ItemType", &I::ItemType)
        .Field("ItemMould", &I::ItemMould)
        .Field("ItemMouldDrop", &I::ItemMouldDrop);
}

WH_REGISTER_COMPONENT(ItemManager);
void ItemManager::Describe(ClassBuilder& d) {
    d.Field("Items", &ItemManager::Items);
}

// The pointer leads into Items itself, so it must not be kept across a change to that list. With
// two entries, 0 and 1 resolve while -1 and 2 give null.
const ItemCollector* ItemManager::Find(int index) const {
    if (index < 0 || index >= static_cast<int>(Items.size())) return nullptr;
    return &Items[static_cast<size_t>(index)];
}

// The result belongs to the shared template, not to a worn copy, so writing to it changes the item
// for everyone who looks it up.
ItemInventory* ItemManager::EquipmentOf(int index) const {
    const ItemCollector* item = Find(index);
    SceneObject* mould = item ? item->ItemMould.get() : nullptr;
    return mould ? mould->GetComponent<ItemInventory>() : nullptr;
}

}  // namespace wh
