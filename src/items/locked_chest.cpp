// LockedChest: the key check, the opening, the drop and the removal.
#include "items/locked_chest.h"

#include "common/animation.h"
#include "common/log.h"
#include "common/scene.h"
#include "items/character_inventory.h"
#include "items/item_manager.h"
#include "items/pickup_common.h"
#include "overlays/floating_text.h"

namespace wh {

// Turns a hit into either a refusal or an opening. ApplayDamage is the gate: it looks at actived,
// then at Locked and the attacker's inventory, and ends in SayLocked or OpenChest. OpenChest makes
// no checks of its own, so the Op binding opens the chest without a key. The two paths share only
// actived, which OpenChest sets and ApplayDamage reads first.
WH_REGISTER_COMPONENT(LockedChest);
void LockedChest::Describe(ClassBuilder& d) {
    using L = LockedChest;
    d.Field("KeyItem", &L::KeyItem)
        .Field("RemoveItemKey", &L::RemoveItemKey)
        .Field("RemoveChest", &L::RemoveChest)
        .Field("Locked", &L::Locked)
        .Field("OpenAnimationName", &L::OpenAnimationName)
        .Field("ItemDropAfterDead", &L::ItemDropAfterDead)
        .Field("ItemLifeTime", &L::ItemLifeTime)
        .Field("ChestTimeRemove", &L::ChestTimeRemove)
        .Field("SoundOpen", &L::SoundOpen)
        .Field("SoundActive", &L::SoundActive)
        .Field("SoundLocked", &L::SoundLocked)
        .Field("actived", &L::actived)
        .Field("LockedLabel", &L::LockedLabel)
        .Field("LockedText", &L::LockedText)
        .Field("LabelOffset", &L::LabelOffset)
        .Op("OpenChest", &L::OpenChest);
}

int LockedChest::ApplayDamage(int damage, Vec3, SceneObject* attacker) {
    // This test comes before the key check, so hits on an opened chest that is waiting for removal
    // use up no further key.
    if (actived) return damage;
    if (Locked) {
        // A blow from nowhere (a missile without an owner) cannot turn a key.
        if (!attacker) return damage;
        auto* inventory = attacker->GetComponent<CharacterInventory>();
        const int at = inventory ? inventory->FindSlotIndexFromItem(KeyItem) : -1;
        // Without an inventory, at is -1 and fails here first; the range and null tests then guard
        // the access to Num, and a listed key with Num 0 does not count.
        const bool hasKey = at >= 0 && static_cast<size_t>(at) < inventory->ItemSlots.size() &&
                            inventory->ItemSlots[static_cast<size_t>(at)] &&
                            inventory->ItemSlots[static_cast<size_t>(at)]->Num >= 1;
        if (!hasKey) {
            PlayAt(scene(), SoundLocked, position());
            SayLocked();
            return damage;
        }
        PlayAt(scene(), SoundActive, position());
        if (RemoveItemKey) {
            Log::Info("Remove");
            inventory->RemoveItem(KeyItem, 1);
        }
    }
    OpenChest();
    return damage;
}

std::string LockedChest::LockedMessage() const {
    const ItemManager* catalogue = scene().FindFirst<ItemManager>();
    const ItemCollector* key = catalogue ? catalogue->Find(KeyItem) : nullptr;
    const std::string name = key ? key->Name : "key";
    std::string text = LockedText;
    // The search resumes behind the inserted name, so a name that itself contains "{key}" cannot
    // loop forever. With the default text and the name "Den Key", the match is at 12 and the next
    // search starts at 19.
    for (size_t at = text.find("{key}"); at != std::string::npos; at = text.find("{key}", at + name.size()))
        text.replace(at, 5, name);
    return text;
}

void LockedChest::SayLocked() {
    // One label at a time: a flurry of bites does not stack them.
    if (label_ || !LockedLabel) return;
    SceneObject* label = scene().Instantiate(LockedLabel.get(), position() + LabelOffset, Quat::Identity());
    if (!label) return;
    if (auto* text = label->GetComponent<FloatingText>()) text->Text = LockedMessage();
    label_ = label;
}

void LockedChest::OpenChest() {
    PlayAt(scene(), SoundOpen, position());
    // A missing Animation or clip skips only the animation; the drop and the removal still follow.
    if (auto* anim = GetComponent<Animation>(); anim && anim->GetClip(OpenAnimationName))
        anim->PlayQueued(OpenAnimationName, QueueMode::CompleteOthers);
    ThrowDrop(*this, ItemDropAfterDead, static_cast<float>(ItemLifeTime));
    actived = true;
    if (RemoveChest) scene().Destroy(gameObject(), ChestTimeRemove);
}

}  // namespace wh
