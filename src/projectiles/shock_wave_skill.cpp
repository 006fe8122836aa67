// ShockWaveSkill: the travelling wave that drops skill objects behind it.
#include "projectiles/shock_wave_skill.h"

#include "common/clock.h"
#include "common/scene.h"
#include "control/shake_camera.h"

namespace wh {

WH_REGISTER_COMPONENT(ShockWaveSkill);
void ShockWaveSkill::Describe(ClassBuilder& d) {
    using S = ShockWaveSkill;
    d.Field("Skill", &S::Skill)
        .Field("Speed", &S::Speed)
        .Field("Spawnrate", &S::Spawnrate)
        .Field("LifeTime", &S::LifeTime)
        .Field("timeTemp", &S::timeTemp);
}

void ShockWaveSkill::Start() {
    scene().Destroy(gameObject(), LifeTime);
    ShakeCamera::Shake(scene(), 0.2f, 0.7f);
}

void ShockWaveSkill::Update() {
    SceneObject& self = object();
    self.SetPosition(self.position() + self.forward() * (Speed * clock().deltaTime()));
    const double now = clock().time();
    // Spawnrate is a gap in seconds, not a frequency. At most one object drops per frame, and
    // since timeTemp restarts from now, gaps stretch to whole frames: 0.05 with 0.02 s frames
    // drops one every 0.06 s.
    if (now > timeTemp + Spawnrate) {
        // Dropped at the position just moved to, unrotated whatever the wave's heading.
        SpawnSkillObject(scene(), Skill.get(), self.position(), Quat::Identity(), Owner.get(), &Damage);
        timeTemp = now;
    }
}

}  // namespace wh
