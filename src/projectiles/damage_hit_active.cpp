// DamageHitActive: the contact trap that turns into an explosion.
#include "projectiles/damage_hit_active.h"

#include "common/physics.h"
#include "common/scene.h"

namespace wh {

// Waits for a collider whose tag passes CanDamage, then puts explosiveObject in its own place
// through SpawnSkillObject and destroys itself.
WH_REGISTER_COMPONENT(DamageHitActive);
void DamageHitActive::Describe(ClassBuilder& d) {
    d.Field("explosiveObject", &DamageHitActive::explosiveObject);
}

void DamageHitActive::OnTriggerEnter(Collider& other) {
    if (fired_ || !CanDamage(other.gameObject()->tag())) return;
    fired_ = true;
    SceneObject& self = object();
    // The null damage pointer makes SpawnSkillObject skip its Damage write.
    SpawnSkillObject(scene(), explosiveObject.get(), self.position(), self.rotation(), Owner.get(), nullptr);
    scene().Destroy(&self);
}

}  // namespace wh
