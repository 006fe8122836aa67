// DamageSkill: the one-off area damage and explosion push.
#include "projectiles/damage_skill.h"

#include "character/damage_manager.h"
#include "common/physics.h"
#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(DamageSkill);
void DamageSkill::Describe(ClassBuilder& d) {
    d.Field("Force", &DamageSkill::Force).Field("Radius", &DamageSkill::Radius);
}

void DamageSkill::Start() {
    Explode();
}

void DamageSkill::Explode() {
    const Vec3 centre = position();
    // Pointers from the query stay valid: removals happen at the end of the frame.
    for (Collider* c : Physics::OverlapSphere(scene(), centre, Radius)) {
        SceneObject* o = c ? c->gameObject() : nullptr;
        if (!o) continue;
        if (CanDamage(o->tag()))
            if (auto* dm = o->GetComponent<DamageManager>())
                dm->ApplayDamage(Damage, Vec3{0, 0, 0}, Owner.get());
        if (Rigidbody* rb = c->attachedRigidbody())
            rb->AddExplosionForce(static_cast<float>(Force), centre, Radius, 3.0f);
    }
}

}  // namespace wh
