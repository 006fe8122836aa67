// CharacterStatus: statistics, damage, regeneration, death and the pose copy.
#include "character/character_status.h"

#include <algorithm>
#include <climits>

#include "character/character_system.h"
#include "character/survival_links.h"
#include "common/clock.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"
#include "common/settings.h"
#include "overlays/floating_text.h"

namespace wh {

// Keeps an animal's health and derived combat values, and carries out its death. ApplayDamage only
// lowers HP and stores the blow; a later Update notices the low HP and calls Dead, which spawns
// the corpse and pushes it with the stored velocityDamage. StateCal rebuilds Damage, Defend and
// AttackSpeed from their base and inventory values at the end of each Update, so lasting changes
// belong in those inputs.
Ref<CharacterStatus> CharacterStatus::instance;

WH_REGISTER_COMPONENT(CharacterStatus);
void CharacterStatus::Describe(ClassBuilder& d) {
    using S = CharacterStatus;
    d.Field("DeadbodyModel", &S::DeadbodyModel)
        .Field("ParticleObject", &S::ParticleObject)
        .Field("CloseBloodEffect", &S::CloseBloodEffect)
        .Field("BlackCatDog", &S::BlackCatDog)
        .Field("SoundHit", &S::SoundHit)
        .Field("SoundLaunch", &S::SoundLaunch)
        .Field("HP", &S::HP)
        .Field("BaseDamage", &S::BaseDamage)
        .Field("BaseDefend", &S::BaseDefend)
        .Field("AttackSpeedMax", &S::AttackSpeedMax)
        .Field("AttackSpeed", &S::AttackSpeed)
        .Field("AttackSpeedInventory", &S::AttackSpeedInventory)
        .Field("Damage", &S::Damage)
        .Field("Defend", &S::Defend)
        .Field("DamageInventory", &S::DamageInventory)
        .Field("DefendInventory", &S::DefendInventory)
        .Field("ModelIndex", &S::ModelIndex)
        .Field("PrimaryWeaponType", &S::PrimaryWeaponType)
        .Field("PrimaryWeaponDistance", &S::PrimaryWeaponDistance)
        .Field("ForceSpeedAttackByAGI", &S::ForceSpeedAttackByAGI)
        .Field("AGIspeedForceMult", &S::AGIspeedForceMult)
        .Field("killer", &S::killer)
        .Field("velocityDamage", &S::velocityDamage)
        .Field("lastRegen", &S::lastRegen)
        .Field("character", &S::character)
        .Field("hp_control", &S::hp_control)
        .Field("main_character", &S::main_character)
        .Field("isenemy", &S::isenemy)
        .Field("XpReward", &S::XpReward)
        .Field("HPPlusTimer", &S::HPPlusTimer)
        .Field("offlineMode", &S::offlineMode)
        .Field("isBlocking", &S::isBlocking)
        .Field("HPMax", &S::HPMax)
        .Field("DamagePerLevel", &S::DamagePerLevel)
        .Field("DefendPerLevel", &S::DefendPerLevel)
        .Field("HitText", &S::HitText)
        .Op("Block", &S::Block)
        .Op("Blocking", &S::Blocking)
        .Op("Dead", &S::Dead);
}

void CharacterStatus::Awake() {
    // The first component to wake keeps the shared instance; later ones leave it alone.
    if (!instance) instance = this;
}

void CharacterStatus::Start() {
    character = GetComponent<CharacterSystem>();
    // This has to run before any damage, since it takes the current HP as full health. A positive
    // HPMax from the scene data is kept.
    if (HPMax <= 0) HPMax = HP;
    // Needs character to be found already, because it passes the attack speed on to it.
    StateCal();
    if (CharacterSystem* c = character.get()) c->IsDead = false;
}

void CharacterStatus::StateCal() {
    Damage = BaseDamage + DamageInventory;
    Defend = BaseDefend + DefendInventory;
    if (main_character) {
        // Level 1 adds nothing. With base damage 1, inventory damage 2, DamagePerLevel 2 and level
        // 3, above is 2 and Damage becomes 1 + 2 + 4 = 7.
        const int above = std::max(0, SurvivalCharacterLevel() - 1);
        Damage += DamagePerLevel * above;
        Defend += DefendPerLevel * above;
    }
    if (AttackSpeedInventory > 0) {
        AttackSpeed = AttackSpeedInventory + (ForceSpeedAttackByAGI ? AGIspeedForceMult : 0.0f);
        if (AttackSpeed < 0) AttackSpeed = 0.01f;
    } else if (ForceSpeedAttackByAGI) {
        AttackSpeed = AGIspeedForceMult;
        if (AttackSpeed < 0) AttackSpeed = 0.01f;
    } else {
        AttackSpeed = 0;
    }
    // The cap comes after the bonus: 1.49 from the inventory plus 0.02 is 1.51, which a maximum of
    // 1.5 cuts to 1.5.
    if (AttackSpeed > AttackSpeedMax) AttackSpeed = AttackSpeedMax;
    if (CharacterSystem* c = character.get()) c->speedAttack = AttackSpeed;
}

AudioClip* PickSound(const std::vector<Ref<AudioClip>>& sounds) {
    if (sounds.empty()) return nullptr;
    // One sound is no choice: it takes no draw, so giving an animal its
    // only sound leaves the game's random draws as they were.
    if (sounds.size() == 1) return sounds[0].get();
    return sounds[Random::Range(0, static_cast<int>(sounds.size()))].get();
}

int CharacterStatus::ApplayDamage(int damage, Vec3 dirdamge, SceneObject* attacker) {
    if (isBlocking) {
        // One block absorbs one hit, whatever its size; the next hit counts unless the block is
        // raised again.
        isBlocking = false;
        return 0;
    }
    if (HP < 0) return 0;
    if (AudioClip* clip = PickSound(SoundHit)) Audio::PlayClipAtPoint(scene(), clip, position());
    if (CharacterSystem* c = character.get()) c->GotHit(1);
    // Every hit that gets this far overwrites both values, so at death they describe the last
    // blow, which CopyTransformsRecurse uses to push the corpse.
    killer = attacker;
    velocityDamage = dirdamge;
    // Every hit costs at least one point; the sum is kept in range so that
    // extreme values from data cannot overflow.
    const long long diff = static_cast<long long>(damage) - Defend;
    // Damage 5 against defence 8 gives -3, which is raised to 1. With a bite assist of 0.5, 3
    // points become 1.5 and round to 2.
    long long taken = std::clamp<long long>(diff, 1, INT_MAX);
    // The player's bite assist scales what the animal takes (still a point at least).
    if (main_character)
        if (const Settings* s = Settings::Of(engine()); s && s->assists().bite != 1.0f)
            taken = std::clamp<long long>(std::llround(static_cast<double>(taken) * s->assists().bite), 1,
                                          INT_MAX);
    HP = static_cast<int>(std::max<long long>(static_cast<long long>(HP) - taken, INT_MIN));
    return taken;
}

void CharacterStatus::AddParticle(Vec3 pos) {
    SceneObject* effect = ParticleObject.get();
    if (!effect || CloseBloodEffect) return;
    SceneObject* copy = scene().Instantiate(effect, pos, object().rotation());
    if (!copy) return;
    // The labels name the blow that landed, when the attacker said which.
    if (!HitText.empty())
        for (FloatingText* label : copy->GetComponentsInChildren<FloatingText>(true)) label->Text = HitText;
    // Cleared after use so that a later effect without a named blow shows the labels' own text.
    HitText.clear();
    scene().Destroy(copy, 10.0f);
}

void CharacterStatus::Block() {
    if (!isBlocking) isBlocking = true;
}

void CharacterStatus::Blocking(bool isblock) {
    // Passing false does not lower a block that is already up; ApplayDamage lowers it when a hit
    // arrives.
    if (!isBlocking) isBlocking = isblock;
}

void CharacterStatus::StateUpdate(int hp, int dm) {
    HP = hp;
    // Holds only until the next StateCal, which computes Damage afresh from the base values.
    Damage = dm;
}

void CharacterStatus::DamageUpdate(int hp, int) {
    // The second argument is ignored; only HP is taken over.
    HP = hp;
}

void CharacterStatus::Update() {
    const float dt = clock().deltaTime();
    if (main_character) {
        HPPlusTimer += dt;
        if (HPPlusTimer >= 10.0f) {
            HP += 1;
            // The timer restarts from zero, so time beyond the ten seconds is dropped rather than
            // carried over.
            HPPlusTimer = 0;
        }
        // Applied on every frame, not just after regeneration, so a larger HP from elsewhere is
        // cut to 100 as well.
        if (HP >= 100) HP = 100;
    }
    if (!main_character && HP < 1) Dead();
    if (hp_control == 1 || HP <= 0) {
        // At a difficulty that forgives, the player's animal wakes in its den
        // instead of dying.
        if (main_character && SurvivalWakeInDen()) {
            // Waking in the den skips the death steps below, but the derived values still have to
            // be refreshed for this frame.
            StateCal();
            return;
        }
        // hp_control can force a death while HP is left. For an animal other than the player's,
        // zeroing HP here makes the HP < 1 test above call Dead on the next Update.
        HP = 0;
        if (CharacterSystem* c = character.get()) c->IsDead = true;
        if (main_character) {
            SurvivalShowDeadWindow();
            Dead();
        }
    }
    StateCal();
}

void CharacterStatus::Dead() {
    if (CharacterSystem* c = character.get()) c->IsDead = true;
    if (BlackCatDog) SurvivalAddQuestCounter(4);
    SceneObject* model = DeadbodyModel.get();
    if (!model) return;
    SceneObject& self = object();
    SceneObject* corpse = scene().Instantiate(model, self.position(), self.rotation());
    if (!corpse) return;
    // The pose must be copied while the animal still stands as it died, before it is hidden or
    // destroyed below.
    CopyTransformsRecurse(&self, corpse);
    if (main_character) {
        self.SetActive(false);
        scene().Destroy(corpse, 30.0f);
        return;
    }
    SurvivalAddXP(XpReward);
    SurvivalHideEnemyDefination();
    scene().Destroy(corpse, 5.0f);
    // An animal that sits under a holder object goes with its holder; one
    // without a parent can only go itself.
    SceneObject* parent = self.parent();
    scene().Destroy(isenemy || !parent ? &self : parent);
}

// Walks the corpse's children and looks for the first source child of the same name. A corpse part
// without a match keeps its template pose and is still pushed, but its own children are not
// visited. Parents are placed before their children, because moving a parent afterwards would
// carry the children out of position.
void CharacterStatus::CopyTransformsRecurse(SceneObject* src, SceneObject* dst) {
    if (!src || !dst) return;
    dst->SetPositionAndRotation(src->position(), src->rotation());
    dst->SetLocalScale(src->localScale());
    for (SceneObject* c : dst->children()) {
        SceneObject* m = nullptr;
        for (SceneObject* s : src->children())
            if (s->name() == c->name()) {
                m = s;
                break;
            }
        if (auto* rb = c->GetComponent<Rigidbody>()) rb->AddForce(velocityDamage / 3.0f);
        if (m) CopyTransformsRecurse(m, c);
    }
}

}  // namespace wh
