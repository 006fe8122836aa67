// CharacterAttack: melee and ranged resolution of one attack step.
#include "character/character_attack.h"

#include <cmath>

#include "character/camera_links.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "character/damage_manager.h"
#include "character/inventory_links.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh {

// Carries out one attack step, either as a melee sweep over the colliders in reach or as a ranged
// launch, depending on the weapon type in the status. StartDamage opens a step by clearing the hit
// list and the deploy flag. Until it is called again, DoAttack may run repeatedly: the list keeps
// a melee target from being hurt twice, and deploy limits the launch and its sound to one.
WH_REGISTER_COMPONENT(CharacterAttack);
void CharacterAttack::Describe(ClassBuilder& d) {
    using A = CharacterAttack;
    d.Field("Offset", &A::Offset)
        .Field("MeleeDirection", &A::MeleeDirection)
        .Field("Force", &A::Force)
        .Field("SoundHit", &A::SoundHit)
        .Field("Activated", &A::Activated)
        .Field("AverageDamage", &A::AverageDamage)
        .Field("deploy", &A::deploy)
        .Field("character", &A::character)
        .Op("DoAttack", &A::DoAttack)
        .Op("StartDamage", &A::StartDamage);
}

void CharacterAttack::Start() {
    character = GetComponent<CharacterSystem>();
}

namespace {
// Prefers the status the character system refers to and falls back on one on the same object. The
// result can be null, so callers test it.
CharacterStatus* StatusOf(const CharacterAttack& a) {
    if (CharacterSystem* c = a.character.get())
        if (CharacterStatus* s = c->characterStatus.get()) return s;
    return a.GetComponent<CharacterStatus>();
}
}  // namespace

// Without a status the attack counts as melee. The ranged branch passes no target, so the missiles
// fly straight ahead.
void CharacterAttack::DoAttack() {
    CharacterStatus* status = StatusOf(*this);
    if (!status || status->PrimaryWeaponType == WeaponType::Melee)
        DoDamage();
    else
        DoRangeDamage(nullptr);
}

bool CharacterAttack::WasHitted(const SceneObject* obj) const {
    for (const auto& r : listObjHitted)
        if (r.get() == obj) return true;
    return false;
}

// Null and objects already listed are ignored, so the list holds no duplicates.
void CharacterAttack::AddObjHitted(SceneObject* obj) {
    if (obj && !WasHitted(obj)) listObjHitted.push_back(obj);
}

void CharacterAttack::DoDamage() {
    Activated = true;
    CharacterStatus* status = StatusOf(*this);
    SceneObject& self = object();
    // Without a status the sweep still works, with reach 2 and damage 0, which the roll below
    // turns into 1 point.
    const float reach = status ? status->PrimaryWeaponDistance : 2.0f;
    const int damage = status ? status->Damage : 0;
    const Vec3 centre = self.position() + Offset;
    const Vec3 forward = self.forward();
    // Forward plus up, not normalized, pushes at 45 degrees with about 1.41 times Force: 100 gives
    // roughly 141.
    const Vec3 push = (forward + self.up()) * static_cast<float>(Force);
    // The object the main camera follows, if it is an orbit camera: a hit on
    // it shakes the view.
    const AttackAnimation* attack = character ? character->CurrentAttack() : nullptr;
    const std::string hitText = attack ? attack->HitText : std::string();
    SceneObject* followed = CameraFollowedObject(scene());

    // Pointers from the query stay valid: removals happen at the end of the frame.
    for (Collider* c : Physics::OverlapSphere(scene(), centre, reach)) {
        SceneObject* o = c ? c->gameObject() : nullptr;
        // Objects with the attacker's own tag are spared. The WasHitted test also matters within a
        // single sweep, since an object with several colliders can turn up more than once.
        if (!o || o == &self || o->tag() == self.tag() || WasHitted(o)) continue;
        DamageManager* dm = o->GetComponent<DamageManager>();
        const Vec3 dir = (o->position() - self.position()).Normalized();
        // MeleeDirection is the cosine of the widest angle off forward: 0.5 allows 60 degrees to
        // either side. A target rejected here is not listed, so a later call in the same step can
        // still hit it.
        if (Vec3::Dot(dir, forward) < MeleeDirection) continue;

        if (o == followed) CameraShake(scene(), 0.5f, 0.5f);

        if (dm) {
            if (AudioClip* clip = PickSound(SoundHit)) Audio::PlayClipAtPoint(scene(), clip, self.position());
            const float roll = Random::Range(0.5f * static_cast<float>(damage), static_cast<float>(damage));
            // Between half and full damage, cut to a whole number, plus 1: damage 10 gives 6 to
            // 11, and no hit does less than 1.
            const int amount = static_cast<int>(std::trunc(roll)) + 1;
            AverageDamage = amount;
            dm->ApplayDamage(amount, push, &self);
            // The hit effect names this attack ("Peck!" for a goose's peck).
            if (auto* hurt = o->GetComponent<CharacterStatus>()) hurt->HitText = hitText;
            dm->AddParticle(o->position() + Vec3{0, 1, 0});
        }
        // The push and the entry in the hit list do not depend on a DamageManager, so loose
        // objects are knocked away too, once per step.
        if (Rigidbody* rb = c->attachedRigidbody()) rb->AddForce(push);
        AddObjHitted(o);
    }
    // The swing is heard once per step, whether or not it hit something.
    if (!deploy) {
        PlaySoundLaunch();
        deploy = true;
    }
}

void CharacterAttack::DoRangeDamage(SceneObject* target) {
    Activated = true;
    // One launch per step: further calls do nothing more until StartDamage clears the flag.
    if (deploy) return;
    PlaySoundLaunch();
    // The missiles aim at the target when the attack has one, else straight ahead.
    InventoryFireRanged(object(), target);
    deploy = true;
}

// Must run before each new attack, or targets of the last one stay immune and a ranged attack
// launches nothing.
void CharacterAttack::StartDamage() {
    listObjHitted.clear();
    deploy = false;
    Activated = false;
}

// Silent when there is no status or its sound list is empty.
void CharacterAttack::PlaySoundLaunch() {
    CharacterStatus* status = StatusOf(*this);
    if (!status || status->SoundLaunch.empty()) return;
    if (auto* source = GetComponent<AudioSource>()) source->volume = 0.5f;
    if (AudioClip* clip = PickSound(status->SoundLaunch)) Audio::PlayClipAtPoint(scene(), clip, position());
}

}  // namespace wh
