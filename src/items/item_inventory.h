// ItemInventory: the equipment data of an item, carried by the item's
// ItemMould template (the model shown on the wearer). Its bonuses are summed
// into the wearer's CharacterStatus every frame by CharacterInventory; a
// primary weapon also sets the wearer's weapon type, reach, attack speed and
// sounds, and a ranged weapon launches its Missle template on a ranged attack.
//
//   { "name": "ItemQuills", "components": [
//       { "type": "ItemInventory", "Damage": 3, "Type": "Ranged", "Distance": 14,
//         "Missle": { "template": "MissileQuill" }, "ItemEmbedSlotIndex": 2 } ] }
//
// ItemEmbedSlot is a small marker with no behaviour; the inventory's
// attachment points are plain scene objects.
#pragma once

#include <vector>

#include "character/character_status.h"
#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ItemInventory : public Component {
    WH_COMPONENT(ItemInventory, Component)
  public:
    int Damage = 0;      // wearer's damage bonus; also the damage of this weapon's missiles
    int Defend = 0;      // wearer's defence bonus
    float Distance = 2;  // reach; the wearer's when this is the primary weapon
    WeaponType Type = WeaponType::Melee;
    Ref<SceneObject> Missle;  // template launched by a ranged weapon
    int ItemEmbedSlotIndex = 0;
    std::vector<Ref<AudioClip>> SoundHit;
    std::vector<Ref<AudioClip>> SoundLaunch;
    float SpeedAttack = 1;
    bool PrimaryWeapon = false;
};

class ItemEmbedSlot : public Component {
    WH_COMPONENT(ItemEmbedSlot, Component)
  public:
    Ref<SceneObject> Item;
    bool Active = false;
};

}  // namespace wh
