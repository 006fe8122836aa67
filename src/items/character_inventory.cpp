// CharacterInventory: the item list, equipment at the embed slots, the
// per-frame item bonuses, the ranged launch and the equip text; and the
// starter set.
#include "items/character_inventory.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "character/character_attack.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/scene.h"
#include "items/item_inventory.h"
#include "items/item_manager.h"
#include "projectiles/missile_base.h"

namespace wh {

WH_REGISTER_COMPONENT(CharacterInventory);
// The two casts pick one overload each: the EquipItem that takes a list position and the
// InventoryRangeOption without a target. A plain member pointer would be ambiguous for either
// name.
void CharacterInventory::Describe(ClassBuilder& d) {
    using C = CharacterInventory;
    d.Field("ItemEmbedSlot", &C::ItemEmbedSlot)
        .Field("ItemsEquiped", &C::ItemsEquiped)
        .Field("ItemSlots", &C::ItemSlots)
        .Field("Money", &C::Money)
        .Field("itemManager", &C::itemManager)
        .Field("IsArmed", &C::IsArmed)
        .Field("characterSystem", &C::characterSystem)
        .Field("ItemCount", &C::ItemCount)
        .Op("EquipItem", static_cast<void (C::*)(int)>(&C::EquipItem))
        .Op("UnEquipAll", &C::UnEquipAll)
        .Op("RemoveAllItem", &C::RemoveAllItem)
        .Op("InventoryRangeOption", static_cast<void (C::*)()>(&C::InventoryRangeOption))
        .Op("ReadItemEquipCharData", &C::ReadItemEquipCharData)
        .Op("InventoryUpdate", &C::InventoryUpdate);
}

WH_REGISTER_COMPONENT(CharacterStarterItem);
void CharacterStarterItem::Describe(ClassBuilder& d) {
    d.Field("Active", &CharacterStarterItem::Active).Field("StarterItem", &CharacterStarterItem::StarterItem);
}

namespace {
// Counts from scene data or pickups may be extreme; sums stay in range.
int SaturatedSum(long long a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

// Keeps empty pieces, so a trailing separator yields one more entry: "0,4,0," gives "0", "4", "0"
// and "". An empty string gives a single empty piece, so the result always has at least one
// element.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

bool ParseDecimal(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // Both tests are needed: the error code catches text without digits and values outside int,
    // while the end check rejects leftovers such as the "x" in "3x". A leading minus is accepted,
    // a leading plus or space is not.
    return ec == std::errc() && p == end;
}

// Where a missile aimed at `target` goes: the middle of its collider, else its position.
Vec3 AimAt(const SceneObject& target) {
    if (Collider* c = target.GetComponent<Collider>()) return c->bounds().center;
    return target.position();
}
}  // namespace

// ---- lifecycle -------------------------------------------------------------

void CharacterInventory::Awake() {
    characterSystem = GetComponent<CharacterSystem>();
    itemManager = scene().FindFirst<ItemManager>();
    ItemsEquiped.clear();
    // Rebuilds the equipment positions from the embed slots, discarding whatever was there. Each
    // position gets its own entry object, so changing Active on one cannot affect another.
    for (size_t i = 0; i < ItemEmbedSlot.size(); ++i) ItemsEquiped.push_back(std::make_shared<ItemSlot>());
}

void CharacterInventory::Start() {
    // A catalogue that joined the scene after this inventory woke.
    if (!itemManager) itemManager = scene().FindFirst<ItemManager>();
}

// Recomputes the bonuses from nothing each frame, so equipping and unequipping never have to add
// or subtract them. Damage and defence are summed over all resolved equipment, while weapon
// properties come from primary weapons only.
void CharacterInventory::Update() {
    // Cleared before the early return, so an inventory without embed slots, catalogue or character
    // reads as unarmed instead of keeping the last answer.
    IsArmed = false;
    ItemManager* catalogue = itemManager.get();
    CharacterSystem* character = characterSystem.get();
    if (ItemEmbedSlot.empty() || !catalogue || !character) return;
    ItemCount = static_cast<int>(ItemSlots.size());
    // The character's own, or those beside it when it has not bound them.
    CharacterStatus* status = character->characterStatus.get();
    if (!status) status = GetComponent<CharacterStatus>();
    CharacterAttack* attack = character->characterAttack.get();
    if (!attack) attack = GetComponent<CharacterAttack>();
    // Back to the neutral value first; without this the speed of a primary weapon would linger
    // after it is taken off. The type, distance and sounds are not reset and keep their last
    // values while no primary weapon is worn.
    if (status) status->AttackSpeedInventory = 1;
    long long damage = 0, defend = 0;
    for (size_t k = 0; k < ItemsEquiped.size(); ++k) {
        ItemInventory* item = EquipmentAt(k);
        if (!item) continue;
        defend += item->Defend;
        damage += item->Damage;
        // Armour and secondary items stop here, having given only damage and defence. If several
        // primary weapons are worn, the one at the highest embed slot is written last and wins.
        if (!item->PrimaryWeapon) continue;
        IsArmed = true;
        if (status) {
            status->PrimaryWeaponType = item->Type;
            status->AttackSpeedInventory = item->SpeedAttack;
            status->PrimaryWeaponDistance = item->Distance;
            status->SoundLaunch = item->SoundLaunch;
        }
        if (attack) attack->SoundHit = item->SoundHit;
    }
    if (status) {
        // The sums run in 64 bits; adding 0 here serves only to clamp them into int range.
        status->DamageInventory = SaturatedSum(damage, 0);
        status->DefendInventory = SaturatedSum(defend, 0);
    }
}

// ---- look-ups --------------------------------------------------------------

ItemSlotPtr CharacterInventory::FirstEntry(int itemIndex) const {
    for (const ItemSlotPtr& e : ItemSlots)
        if (e && e->Index == itemIndex) return e;
    return nullptr;
}

SceneObject* CharacterInventory::EmbedSlotObject(int k) const {
    if (k < 0 || k >= static_cast<int>(ItemEmbedSlot.size())) return nullptr;
    return ItemEmbedSlot[static_cast<size_t>(k)].get();
}

ItemInventory* CharacterInventory::EquipmentAt(size_t k) const {
    if (k >= ItemsEquiped.size()) return nullptr;
    const ItemSlotPtr& e = ItemsEquiped[k];
    ItemManager* catalogue = itemManager.get();
    if (!e || !e->Active || !catalogue) return nullptr;
    ItemInventory* item = catalogue->EquipmentOf(e->Index);
    // The item must belong to this very position. An entry put at position 0 by an equip text, but
    // whose item names embed slot 1, gives no bonus and launches nothing from position 0.
    if (!item || item->ItemEmbedSlotIndex != static_cast<int>(k)) return nullptr;
    return item;
}

// Counts the first matching entry only; duplicates further down the list are not summed. An item
// that is not carried gives 0.
int CharacterInventory::GetItemNum(int itemIndex) const {
    ItemSlotPtr e = FirstEntry(itemIndex);
    return e ? e->Num : 0;
}

int CharacterInventory::FindNumberFromItem(int itemIndex) const {
    return GetItemNum(itemIndex);
}

bool CharacterInventory::IsExist(int itemIndex) const {
    return GetItemNum(itemIndex) > 0;
}

// The first match decides: if its count is below 1 the answer is -1, even when a later entry has
// the same index. This agrees with GetItemNum, which looks at the same entry.
int CharacterInventory::FindSlotIndexFromItem(int itemIndex) const {
    for (size_t i = 0; i < ItemSlots.size(); ++i)
        if (ItemSlots[i] && ItemSlots[i]->Index == itemIndex)
            return ItemSlots[i]->Num > 0 ? static_cast<int>(i) : -1;
    return -1;
}

const ItemCollector* CharacterInventory::GetItemFromSlot(int slotIndex) const {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(ItemSlots.size())) return nullptr;
    const ItemSlotPtr& e = ItemSlots[static_cast<size_t>(slotIndex)];
    if (!e || e->Num < 1 || !itemManager) return nullptr;
    return itemManager->Find(e->Index);
}

bool CharacterInventory::CheckEquiped(const ItemSlotPtr& slot) const {
    if (!slot || !itemManager) return false;
    ItemInventory* item = itemManager->EquipmentOf(slot->Index);
    if (!item) return false;
    const int k = item->ItemEmbedSlotIndex;
    if (k < 0 || k >= static_cast<int>(ItemsEquiped.size())) return false;
    const ItemSlotPtr& at = ItemsEquiped[static_cast<size_t>(k)];
    // Compared by item index, not by entry identity, because an entry made from an equip text is a
    // different object from the list's entry for the same item.
    return at && at->Active && at->Index == slot->Index;
}

// ---- the list --------------------------------------------------------------

void CharacterInventory::AddItem(int itemIndex, int num) {
    // An item already carried only gains count, and what is worn stays as it is. Only the first
    // arrival goes on to EquipItem, which does nothing for items without equipment data.
    if (ItemSlotPtr e = FirstEntry(itemIndex)) {
        e->Num = SaturatedSum(e->Num, num);
        return;
    }
    auto e = std::make_shared<ItemSlot>();
    e->Index = itemIndex;
    e->Num = num;
    e->Active = true;
    ItemSlots.push_back(e);
    EquipItem(e);
}

void CharacterInventory::RemoveItem(int itemIndex, int num) {
    Log::Info("Remove");
    ItemSlotPtr e = FirstEntry(itemIndex);
    if (!e) return;
    if (e->Num >= 1) {
        // Asking for more than is held removes the entry: 2 held minus 5 gives -3, and anything at
        // or below 0 leaves the list. The local handle keeps the entry alive for the equipment
        // check that follows.
        e->Num = SaturatedSum(e->Num, -static_cast<long long>(num));
        if (e->Num <= 0) std::erase(ItemSlots, e);
    }
    if (CheckEquiped(e)) UnEquipItem(e);
}

void CharacterInventory::RemoveItem(const ItemSlotPtr& slot, int num) {
    if (!slot) return;
    // A copy, not a reference: the caller's handle may be the list's own,
    // which erase drops.
    ItemSlotPtr e = slot;  // NOLINT(performance-unnecessary-copy-initialization)
    // Unlike removal by index, a request larger than the count leaves the count alone: with 2
    // held, asking for 5 keeps 2.
    if (e->Num >= num) e->Num = SaturatedSum(e->Num, -static_cast<long long>(num));
    if (e->Num <= 0) std::erase(ItemSlots, e);
    if (CheckEquiped(e)) UnEquipItem(e);
}

void CharacterInventory::RemoveAllItem() {
    // Worn items are found through the list, so this must come before the clear. Equipment set by
    // an equip text with no carried entry of the same index is not touched.
    for (const ItemSlotPtr& e : std::vector<ItemSlotPtr>(ItemSlots))
        if (CheckEquiped(e)) UnEquipItem(e);
    ItemSlots.clear();
}

void CharacterInventory::UseItem(const ItemSlotPtr& slot) {
    if (!slot || !itemManager || slot->Num < 1) return;
    const ItemCollector* item = itemManager->Find(slot->Index);
    // An item without a template is neither spawned nor used up; the count drops only after the
    // template has been instantiated as a child of this object.
    if (!item || !item->ItemMould) return;
    SceneObject& self = object();
    scene().Instantiate(item->ItemMould.get(), self.position(), self.rotation(), &self);
    RemoveItem(slot, 1);
}

// ---- equipment -------------------------------------------------------------

void CharacterInventory::removeAllChild(SceneObject* parent) {
    if (!parent) return;
    // Loops over a copy of the child list, so the iteration stays valid if destroying or detaching
    // a child alters the original.
    for (SceneObject* c : std::vector<SceneObject*>(parent->children())) scene().Destroy(c);
}

// Resolves the entry to its template and that template's embed slot, then replaces the model
// there. Each failed look-up returns before anything changes, so non-equipment can be passed
// freely.
void CharacterInventory::EquipItem(const ItemSlotPtr& slot) {
    if (!slot || !itemManager) return;
    const ItemCollector* entry = itemManager->Find(slot->Index);
    SceneObject* mould = entry ? entry->ItemMould.get() : nullptr;
    ItemInventory* item = mould ? mould->GetComponent<ItemInventory>() : nullptr;
    if (!item) return;
    const int k = item->ItemEmbedSlotIndex;
    SceneObject* at = EmbedSlotObject(k);
    // EmbedSlotObject has already ruled out negative positions. The second bound is separate
    // because ItemsEquiped is sized in Awake and may be shorter than ItemEmbedSlot if slots were
    // added later.
    if (!at || k >= static_cast<int>(ItemsEquiped.size())) return;
    SceneObject* model = scene().Instantiate(mould, at->position(), at->rotation());
    // Clears the slot while the new model is still outside it; after SetParent this call would
    // destroy the new model as well.
    removeAllChild(at);
    if (model) {
        model->SetParent(at, true);
        // Set after parenting, so the model ends with the template's own local scale under the
        // embed slot, whatever parenting did to it.
        model->SetLocalScale(mould->localScale());
    }
    // The position shares the caller's entry instead of copying it, so for a carried item a later
    // Active = false shows in the list as well.
    ItemsEquiped[static_cast<size_t>(k)] = slot;
    slot->Active = true;
}

void CharacterInventory::EquipItem(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(ItemSlots.size())) return;
    EquipItem(ItemSlots[static_cast<size_t>(slotIndex)]);
}

// Clears the item's embed slot whatever entry currently holds it, which is why the removal methods
// ask CheckEquiped first. The entry stays in its position, merely inactive, so its index still
// appears in the equip text.
void CharacterInventory::UnEquipItem(const ItemSlotPtr& slot) {
    if (!slot || !itemManager) return;
    ItemInventory* item = itemManager->EquipmentOf(slot->Index);
    if (!item) return;
    const int k = item->ItemEmbedSlotIndex;
    if (k < 0 || k >= static_cast<int>(ItemEmbedSlot.size())) return;
    removeAllChild(EmbedSlotObject(k));
    if (k < static_cast<int>(ItemsEquiped.size()) && ItemsEquiped[static_cast<size_t>(k)])
        ItemsEquiped[static_cast<size_t>(k)]->Active = false;
}

// Goes by position without consulting the catalogue, so it also clears entries whose item cannot
// be resolved. The carried list is unchanged.
void CharacterInventory::UnEquipAll() {
    for (size_t k = 0; k < ItemsEquiped.size(); ++k) {
        removeAllChild(EmbedSlotObject(static_cast<int>(k)));
        if (ItemsEquiped[k]) ItemsEquiped[k]->Active = false;
    }
}

// ---- the ranged launch -----------------------------------------------------

void CharacterInventory::InventoryRangeOption() {
    InventoryRangeOption(nullptr);
}

void CharacterInventory::InventoryRangeOption(SceneObject* target) {
    SceneObject& self = object();
    const Vec3 forward = self.forward();
    for (size_t k = 0; k < ItemsEquiped.size(); ++k) {
        SceneObject* at = EmbedSlotObject(static_cast<int>(k));
        ItemInventory* item = at ? EquipmentAt(k) : nullptr;
        // Worn equipment that is not ranged, or has no missile template, is passed over; several
        // ranged weapons each launch their own missile.
        if (!item || item->Type != WeaponType::Ranged || !item->Missle) continue;
        const Vec3 from = at->position();
        SceneObject* missile = scene().Instantiate(item->Missle.get(), from, Quat::Identity());
        if (!missile) continue;
        missile->SetForward(forward);
        if (auto* m = missile->GetComponent<MissileBase>()) {
            // For example, from (0, 1, 0) with forward (0, 0, 1) and a Distance of 10, a launch
            // without a target aims at (0, 1, 10).
            m->Owner = &self;
            m->Damage = item->Damage;
            // Without an aim point the missile would fly at the world's origin.
            m->AimPoint = target ? AimAt(*target) : from + forward * item->Distance;
        }
    }
}

// ---- the equip text --------------------------------------------------------

std::string CharacterInventory::GetItemEquipCharData() const {
    std::string indices, flags;
    for (const ItemSlotPtr& e : ItemsEquiped) {
        // A null position is written as index 0 with flag False, so both halves always have one
        // item per position. The comma after the last item is part of the format.
        indices += std::to_string(e ? e->Index : 0) + ",";
        flags += (e && e->Active) ? "True," : "False,";
    }
    return indices + "|" + flags;
}

void CharacterInventory::ReadItemEquipCharData(const std::string& text) {
    // The whole text is checked before anything changes.
    if (text.find('|') == std::string::npos) return;
    // The bar check guarantees at least two parts, so reading parts[0] and parts[1] is valid.
    // Anything after a second bar is ignored.
    const std::vector<std::string> parts = Split(text, '|');
    const std::vector<std::string> indices = Split(parts[0], ',');
    const std::vector<std::string> flags = Split(parts[1], ',');
    if (indices.size() != flags.size()) return;
    std::vector<int> values(indices.size(), 0);
    // Empty pieces pass because the trailing comma always produces one; the second loop skips
    // them. Parsing everything into values first lets one bad index reject the text with no
    // position altered.
    for (size_t i = 0; i < indices.size(); ++i)
        if (!indices[i].empty() && !ParseDecimal(indices[i], values[i])) return;

    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i].empty() || flags[i].empty() || i >= ItemsEquiped.size()) continue;
        // A new entry that is not added to ItemSlots: equipment from a text is worn without being
        // carried. Replacing the object also avoids rewriting a carried entry that shared this
        // position.
        auto e = std::make_shared<ItemSlot>();
        // Stored before EquipItem, which returns early for an unknown item. The index is then
        // still recorded here and GetItemEquipCharData can write it back.
        ItemsEquiped[i] = e;
        if (flags[i] == "True") {
            e->Index = values[i];
            e->Num = 1;
            e->Active = true;
            EquipItem(e);
        } else if (flags[i] == "False") {
            // The index is kept although nothing is worn, so the position reproduces the same text
            // when written out again.
            e->Index = values[i];
            e->Num = 1;
            e->Active = false;
            removeAllChild(EmbedSlotObject(static_cast<int>(i)));
        }
    }
}

void CharacterInventory::InventoryUpdate(const std::string& text) {
    // Applying a text destroys and recreates models, so one that already describes the current
    // equipment is skipped and can be sent repeatedly at little cost.
    if (text != GetItemEquipCharData()) ReadItemEquipCharData(text);
}

// ---- starter items ---------------------------------------------------------

void CharacterStarterItem::Start() {
    if (!Active) return;
    auto* inventory = GetComponent<CharacterInventory>();
    if (!inventory) return;
    inventory->RemoveAllItem();
    // Repeated indices stack: [3, 3] gives one entry with count 2. When two different items share
    // an embed slot, the later one ends up worn and both stay carried.
    for (int index : StarterItem) inventory->AddItem(index, 1);
}

}  // namespace wh
