// LockedChest: a chest that opens when it is hit (bitten, shot, caught by a
// skill). A Locked chest opens only for an attacker whose inventory holds
// the KeyItem (the first list entry of that item with a count of at least
// 1); with RemoveItemKey the key is used up. Otherwise the hit plays
// SoundLocked and the chest stays shut, and it says so: a copy of LockedLabel
// (a floating label) rises over it with LockedText, where "{key}" stands for
// the key's name in the item catalogue ("Locked! The Den Key opens it."). A
// label still showing is not joined by another one. A hit with no attacker
// does nothing. An unlocked chest opens on the first hit from anyone.
//
// Opening (OpenChest) plays SoundOpen, queues the clip OpenAnimationName on
// the object's Animation after what plays now, throws out one of
// ItemDropAfterDead (removed ItemLifeTime seconds later), marks the chest
// actived (later hits do nothing) and, with RemoveChest, removes it
// ChestTimeRemove seconds later.
//
//   { "type": "LockedChest", "KeyItem": 4, "OpenAnimationName": "chest_open",
//     "ItemDropAfterDead": [ { "template": "Coin" } ], "SoundOpen": "chime", "SoundLocked": "chest_locked",
//     "LockedLabel": { "template": "LockedLabel" }, "LockedText": "Locked! The {key} opens it." }
#pragma once

#include <string>
#include <vector>

#include "character/damage_manager.h"
#include "common/audio.h"

namespace wh {

class LockedChest : public DamageManager {
    WH_COMPONENT(LockedChest, DamageManager)
  public:
    int KeyItem = 0;
    bool RemoveItemKey = true;
    bool RemoveChest = true;
    bool Locked = true;
    std::string OpenAnimationName = "Open";
    std::vector<Ref<SceneObject>> ItemDropAfterDead;
    int ItemLifeTime = 10;
    float ChestTimeRemove = 4;
    Ref<AudioClip> SoundOpen;
    Ref<AudioClip> SoundActive;
    Ref<AudioClip> SoundLocked;
    bool actived = false;
    Ref<SceneObject> LockedLabel;  // template of the "locked" label (a FloatingText)
    std::string LockedText = "Locked! The {key} opens it.";
    Vec3 LabelOffset{0, 1.6f, 0};  // where the label starts, from the chest

    // Returns `damage` as given, whatever happens.
    int ApplayDamage(int damage, Vec3 dirdamge, SceneObject* attacker) override;
    // Opens it, also when it is open already (sound, clip and drop again).
    void OpenChest();
    // LockedText with the key's catalogue name in place of "{key}".
    std::string LockedMessage() const;

  private:
    void SayLocked();
    Ref<SceneObject> label_;  // the label showing now, if any
};

}  // namespace wh
