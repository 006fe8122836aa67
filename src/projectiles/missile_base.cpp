// MissileBase: flight toward the aim point, the hit, the burst.
#include "projectiles/missile_base.h"

#include "character/damage_manager.h"
#include "common/clock.h"
#include "common/physics.h"
#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(MissileBase);
void MissileBase::Describe(ClassBuilder& d) {
    using M = MissileBase;
    d.Field("Damage", &M::Damage)
        .Field("Owner", &M::Owner)
        .Field("ExplosiveObject", &M::ExplosiveObject)
        .Field("Speed", &M::Speed)
        .Field("LifeTime", &M::LifeTime)
        .Field("AimPoint", &M::AimPoint);
}

void MissileBase::Start() {
    scene().Destroy(&object(), LifeTime);
    // The hit is never a trigger, so the missile's trigger volume need not meet other triggers.
    for (auto& c : object().components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isTrigger) col->meetsTriggers = false;
}

void MissileBase::Update() {
    auto* body = GetComponent<Rigidbody>();
    if (!body) return;
    SceneObject& self = object();
    if (!reachedAim_) {
        const Vec3 to = AimPoint - self.position();
        const float distance = to.Length();
        if (distance > 1e-4f) self.SetRotation(Quat::LookRotation(to / distance));
        // It gets there within this frame: from now on it flies straight on.
        if (distance <= Speed * clock().deltaTime()) reachedAim_ = true;
    }
    body->SetVelocity(self.forward() * Speed);
}

void MissileBase::OnTriggerEnter(Collider& other) {
    if (hit_) return;
    SceneObject* touched = other.gameObject();
    SceneObject* owner = Owner.get();
    if (!touched || !owner || other.isTrigger) return;
    if (touched->tag() == owner->tag()) return;
    hit_ = true;
    SceneObject& self = object();
    if (SceneObject* effect = ExplosiveObject.get()) {
        if (SceneObject* burst = scene().Instantiate(effect, self.position(), self.rotation()))
            scene().Destroy(burst, 2.0f);
    }
    if (auto* dm = touched->GetComponent<DamageManager>()) dm->ApplayDamage(Damage, Vec3::Zero(), owner);
    scene().Destroy(&self);
}

}  // namespace wh
