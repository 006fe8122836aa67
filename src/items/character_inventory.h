// CharacterInventory: what an animal carries and wears. Carried items are a
// list of entries (item index, count) in order of first arrival; each embed
// slot (an attachment point on the animal's model) has one equipment
// position, and an equipped item shows a copy of its ItemMould there. Every
// frame the equipped items become the animal's item bonuses on its
// CharacterStatus (damage, defence, attack speed; the primary weapon's type,
// reach and sounds), and a ranged attack launches the missile of each
// equipped ranged weapon from its embed slot, aimed ahead at the weapon's
// reach or at the attack's target.
//
//   { "type": "CharacterInventory", "ItemEmbedSlot": ["Body/Neck/Head/MouthSlot", "Body/Neck/CollarSlot"] }
//   inventory->AddItem(3, 1);                // picked up: listed and, if equipment, worn
//   if (inventory->IsArmed) inventory->InventoryRangeOption();
//
// The equip text writes the equipment as "index,index,...,|flag,flag,...,"
// ("0,4,0,|False,True,False,"); ReadItemEquipCharData applies such a text.
// A text that does not have that shape (no bar, index and flag parts of
// different lengths, an index that is not a decimal integer) changes nothing.
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"
#include "items/item_slot.h"

namespace wh {

class CharacterSystem;
class ItemManager;
class ItemInventory;
struct ItemCollector;

class CharacterInventory : public Component {
    WH_COMPONENT(CharacterInventory, Component)
  public:
    std::vector<Ref<SceneObject>> ItemEmbedSlot;  // attachment points; entry k is embed slot k
    std::vector<ItemSlotPtr> ItemsEquiped;        // one position per embed slot
    std::vector<ItemSlotPtr> ItemSlots;           // carried items, in order of first arrival
    int Money = 50;
    Ref<ItemManager> itemManager;
    bool IsArmed = false;  // a primary weapon is equipped (recomputed every frame)
    Ref<CharacterSystem> characterSystem;
    int ItemCount = 0;  // entries in ItemSlots (recomputed every frame)

    void AddItem(int itemIndex, int num);
    void RemoveItem(int itemIndex, int num);
    void RemoveItem(const ItemSlotPtr& slot, int num);
    void RemoveAllItem();
    void EquipItem(const ItemSlotPtr& slot);
    // The list entry at a list position, 0 to count - 1; other positions do nothing.
    void EquipItem(int slotIndex);
    void UnEquipItem(const ItemSlotPtr& slot);
    void UnEquipAll();
    bool CheckEquiped(const ItemSlotPtr& slot) const;
    void UseItem(const ItemSlotPtr& slot);
    int GetItemNum(int itemIndex) const;
    int FindNumberFromItem(int itemIndex) const;
    bool IsExist(int itemIndex) const;
    int FindSlotIndexFromItem(int itemIndex) const;
    // The catalogue entry of the list entry at that position if its count is
    // at least 1; none otherwise (also for a position outside the list).
    const ItemCollector* GetItemFromSlot(int slotIndex) const;
    std::string GetItemEquipCharData() const;
    void ReadItemEquipCharData(const std::string& text);
    void InventoryUpdate(const std::string& text);
    // Launches the missile of every equipped ranged weapon, aimed straight
    // ahead at the weapon's reach, or at `target` when one is given.
    void InventoryRangeOption();
    void InventoryRangeOption(SceneObject* target);
    void removeAllChild(SceneObject* parent);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The first list entry with that item index.
    ItemSlotPtr FirstEntry(int itemIndex) const;
    // The equipment data of what equipment position k holds, when it holds an
    // active entry that resolves there: an item of the catalogue whose
    // template carries an ItemInventory for embed slot k. Other entries (from
    // an equip text that named an unknown item, say) are skipped.
    ItemInventory* EquipmentAt(size_t k) const;
    SceneObject* EmbedSlotObject(int k) const;
};

// Fills the inventory on the same object before the first frame: empties it,
// then adds one of each StarterItem in order (equipment is worn as it comes).
//   { "type": "CharacterStarterItem", "StarterItem": [0, 3] }
class CharacterStarterItem : public Component {
    WH_COMPONENT(CharacterStarterItem, Component)
  public:
    bool Active = true;
    std::vector<int> StarterItem;

    void Start() override;
};

}  // namespace wh
