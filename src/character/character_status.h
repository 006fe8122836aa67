// CharacterStatus: an animal's health record and its side of the damage
// contract. Damage and defence are base values plus the equipment bonuses the
// inventory writes every frame; the attack speed goes to the CharacterSystem's
// speedAttack. The player's animal regenerates one hit point every 10 s up to
// 100. A hit is absorbed whole while blocking; otherwise it costs the damage
// less the defence, at least 1, with a hit sound and a hit freeze. At death
// the corpse template is copied in the animal's exact pose (bone by bone, by
// child name) and its physics bodies are pushed along the killing blow; an
// enemy rewards its experience and is removed, the player's animal is hidden
// and the HUD's death window shown.
//
// On top of the base values, the player's animal gains DamagePerLevel and
// DefendPerLevel for each level above the first.
//
//   { "type": "CharacterStatus", "HP": 100, "main_character": true,
//     "DeadbodyModel": { "template": "FoxCorpse" }, "SoundHit": ["hit1"] }
//   if (auto* dm = o->GetComponent<DamageManager>()) dm->ApplayDamage(5, push, me);
#pragma once

#include <string>
#include <vector>

#include "character/damage_manager.h"
#include "common/audio.h"

namespace wh {

class CharacterSystem;

enum class WeaponType { Melee = 0, Ranged = 1 };
}  // namespace wh
WH_ENUM_NAMES(wh::WeaponType, "Melee", "Ranged")
namespace wh {

// One element of a sound list, drawn uniformly; none for an empty list.
AudioClip* PickSound(const std::vector<Ref<AudioClip>>& sounds);

class CharacterStatus : public DamageManager {
    WH_COMPONENT(CharacterStatus, DamageManager)
  public:
    Ref<SceneObject> DeadbodyModel;   // corpse template (same bone names as the animal)
    Ref<SceneObject> ParticleObject;  // hit effect template
    bool CloseBloodEffect = false;
    bool BlackCatDog = false;
    std::vector<Ref<AudioClip>> SoundHit;
    std::vector<Ref<AudioClip>> SoundLaunch;
    int HP = 3;
    // Full health: the HP the animal starts with unless the scene data sets
    // it. The enemy panel shows health out of it.
    int HPMax = 0;
    int BaseDamage = 1;
    int BaseDefend = 1;
    float AttackSpeedMax = 1.5f;
    float AttackSpeed = 0.2f;
    float AttackSpeedInventory = 0;
    int Damage = 2;
    int Defend = 2;
    int DamageInventory = 2;
    int DefendInventory = 2;
    int ModelIndex = 0;
    WeaponType PrimaryWeaponType = WeaponType::Melee;
    float PrimaryWeaponDistance = 2;
    bool ForceSpeedAttackByAGI = true;
    float AGIspeedForceMult = 0.02f;
    Ref<SceneObject> killer;
    Vec3 velocityDamage{0, 0, 0};
    float lastRegen = 0;
    Ref<CharacterSystem> character;
    int hp_control = 0;
    bool main_character = false;
    bool isenemy = false;
    int XpReward = 0;
    float HPPlusTimer = 0;
    static Ref<CharacterStatus> instance;
    bool offlineMode = false;
    bool isBlocking = false;
    // The player's animal grows stronger with its level: each level above
    // the first adds these to its damage and defence.
    int DamagePerLevel = 0;
    int DefendPerLevel = 0;
    // The name of the blow being taken ("Bite!", "Peck!"), set by the
    // attacker's CharacterAttack just before the hit effect; the effect's
    // floating labels show it instead of their own text.
    std::string HitText;

    int ApplayDamage(int damage, Vec3 dirdamge, SceneObject* attacker) override;
    void AddParticle(Vec3 pos) override;
    void Dead();
    void StateCal();
    void Block();
    void Blocking(bool isblock);
    void StateUpdate(int hp, int dm);
    void DamageUpdate(int hp, int sp);
    // Copies the pose of the src hierarchy onto dst, child by child by name,
    // pushing dst's physics bodies with velocityDamage / 3.
    void CopyTransformsRecurse(SceneObject* src, SceneObject* dst);

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace wh
