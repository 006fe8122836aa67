// LockedChest: the key check, the opening, the drop and the removal.
#include "items/locked_chest.h"

#include "common/animation.h"
#include "common/log.h"
#include "common/scene.h"
#include "items/character_inventory.h"
#include "items/pickup_common.h"

namespace wh {

// Turns hits into one opening of the chest. ApplayDamage decides whether a hit may open it, using
// the attacker's inventory as the key check, and hands over to OpenChest for the sound, clip, drop
// and removal. The two share actived: OpenChest sets it and ApplayDamage tests it before anything
// else.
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
        .Op("OpenChest", &L::OpenChest);
}

int LockedChest::ApplayDamage(int damage, Vec3, SceneObject* attacker) {
    // Locked is not cleared on opening, so this test is what keeps a later hit from using up
    // another key.
    if (actived) return damage;
    if (Locked) {
        // A blow from nowhere (a missile without an owner) cannot turn a key.
        if (!attacker) return damage;
        auto* inventory = attacker->GetComponent<CharacterInventory>();
        // An attacker without an inventory gets -1, which ends the hasKey test before inventory is
        // dereferenced.
        const int at = inventory ? inventory->FindSlotIndexFromItem(KeyItem) : -1;
        const bool hasKey = at >= 0 && static_cast<size_t>(at) < inventory->ItemSlots.size() &&
                            inventory->ItemSlots[static_cast<size_t>(at)] &&
                            inventory->ItemSlots[static_cast<size_t>(at)]->Num >= 1;
        if (!hasKey) {
            PlayAt(scene(), SoundLocked, position());
            return damage;
        }
        PlayAt(scene(), SoundActive, position());
        // The key goes before the chest opens; hasKey has already shown that inventory is not
        // null.
        if (RemoveItemKey) {
            Log::Info("Remove");
            inventory->RemoveItem(KeyItem, 1);
        }
    }
    OpenChest();
    return damage;
}

void LockedChest::OpenChest() {
    PlayAt(scene(), SoundOpen, position());
    // Without an Animation or the named clip only the movement is skipped; the drop and the
    // removal still follow.
    if (auto* anim = GetComponent<Animation>(); anim && anim->GetClip(OpenAnimationName))
        anim->PlayQueued(OpenAnimationName, QueueMode::CompleteOthers);
    ThrowDrop(*this, ItemDropAfterDead, static_cast<float>(ItemLifeTime));
    actived = true;
    if (RemoveChest) scene().Destroy(gameObject(), ChestTimeRemove);
}

}  // namespace wh
