// ThrowBombSkill: the throw and the timed explosion of a bomb.
#include "projectiles/throw_bomb_skill.h"

#include "common/physics.h"
#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(ThrowBombSkill);
void ThrowBombSkill::Describe(ClassBuilder& d) {
    using T = ThrowBombSkill;
    d.Field("Dulation", &T::Dulation).Field("DamageSkill", &T::DamageSkill).Field("Force", &T::Force);
}

void ThrowBombSkill::Start() {
    if (auto* rb = GetComponent<Rigidbody>()) {
        const Vec3 throwDir = (object().forward() + Vec3{0, 1, 0}) * Force;
        rb->AddForce(throwDir);
        rb->AddTorque(throwDir);
    }
    StartRoutine(Countdown());
}

Routine ThrowBombSkill::Countdown() {
    co_await WaitSeconds{Dulation};
    SceneObject& self = object();
    if (SceneObject* blast = DamageSkill.get()) scene().Instantiate(blast, self.position(), Quat::Identity());
    // Gone at the end of the frame, and the routine with it.
    scene().Destroy(&self);
}

}  // namespace wh
