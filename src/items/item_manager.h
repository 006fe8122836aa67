// The scene's item catalogue. Every item is defined once, as an ItemCollector
// in ItemManager.Items; everything else (inventories, pickups, chests, equip
// texts) names an item by its item index, its position in that list. An item
// is equipment exactly when its ItemMould template carries an ItemInventory.
//
//   { "type": "ItemManager", "Items": [
//       { "Name": "Fangs", "ItemType": "Weapon", "ItemMould": { "template": "ItemFangs" } },
//       { "Name": "Berry", "ItemType": "Edible" } ] }
//   if (const ItemCollector* item = catalogue->Find(index)) ...
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

enum class ItemType { Weapon = 0, Edible = 1, Misc = 2 };
// How an item screen would show an item; nothing in the game reads it yet.
enum class ItemRenderMode { Player = 0, Sell = 1, Buy = 2 };

}  // namespace wh
WH_ENUM_NAMES(wh::ItemType, "Weapon", "Edible", "Misc")
WH_ENUM_NAMES(wh::ItemRenderMode, "Player", "Sell", "Buy")
namespace wh {

class ItemInventory;

// One catalogue entry. Only ItemMould is used by the game's rules; the rest
// is what an item screen would show.
struct ItemCollector {
    WH_RECORD(ItemCollector)
    std::string Icon;  // texture name
    std::string Name = "Item Name";
    std::string Description = "Description";
    int Price = 0;
    ::wh::ItemType ItemType = ::wh::ItemType::Weapon;
    // Equipment: the model shown on the wearer (carries an ItemInventory).
    // Usable items: the effect object spawned on the user.
    Ref<SceneObject> ItemMould;
    Ref<SceneObject> ItemMouldDrop;  // the item as it lies in the world
};

class ItemManager : public Component {
    WH_COMPONENT(ItemManager, Component)
  public:
    std::vector<ItemCollector> Items;

    // The entry of an item index, or none outside the catalogue.
    const ItemCollector* Find(int index) const;
    // The equipment data of an item: its template's ItemInventory, or none when
    // the index is outside the catalogue, the entry has no template or the
    // template is not equipment.
    ItemInventory* EquipmentOf(int index) const;
};

}  // namespace wh
