// MoverMissile: speed ramp, jitter, lock-on and steering; MoverForward.
#include "projectiles/mover_missile.h"

#include <algorithm>

#include "common/clock.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh {

// Drives a rigid body by setting its velocity anew each frame. With Seeker set, Update first
// counts timetorock up, then searches by tag and turns toward the target it holds or lets it go.
// Speed and velocity come last, so a new heading already counts in the same frame. The fields
// target and locked carry the state of the hunt from frame to frame.
WH_REGISTER_COMPONENT(MoverMissile);
void MoverMissile::Describe(ClassBuilder& d) {
    using M = MoverMissile;
    d.Field("target", &M::target)
        .Field("TargetTag", &M::TargetTag)
        .Field("damping", &M::damping)
        .Field("Speed", &M::Speed)
        .Field("SpeedMax", &M::SpeedMax)
        .Field("SpeedMult", &M::SpeedMult)
        .Field("Noise", &M::Noise)
        .Field("distanceLock", &M::distanceLock)
        .Field("DurationLock", &M::DurationLock)
        .Field("targetlockdirection", &M::targetlockdirection)
        .Field("Seeker", &M::Seeker)
        .Field("LifeTime", &M::LifeTime)
        .Field("timetorock", &M::timetorock)
        .Field("locked", &M::locked);
}

WH_REGISTER_COMPONENT(MoverForward);
void MoverForward::Describe(ClassBuilder&) {}

void MoverMissile::Start() {
    scene().Destroy(&object(), LifeTime);
}

void MoverMissile::Update() {
    SceneObject& self = object();
    const float dt = clock().deltaTime();
    if (Seeker) {
        // With DurationLock 40 the counter climbs from 0 to 41 over 41 frames, and the 42nd frame
        // makes the first search.
        if (timetorock > DurationLock) {
            // After a found target is dropped, locked is still set: the next frame only clears it
            // in the else branch below, and the frame after that searches again.
            if (!locked && !target) {
                const std::vector<SceneObject*>& found = scene().FindObjectsWithTag(TargetTag);
                if (!found.empty()) {
                    float nearest = 2147483648.0f;
                    const Vec3 here = self.position();
                    for (SceneObject* o : found) {
                        if (!o) continue;
                        const float d = Vec3::Distance(o->position(), here);
                        if (d < static_cast<float>(distanceLock)) {
                            if (d < nearest) {
                                nearest = d;
                                target = o;
                            }
                            locked = true;
                        }
                    }
                }
            }
        } else {
            ++timetorock;
        }
        if (SceneObject* t = target.get()) {
            damping += 0.9f;
            const Vec3 to = (t->position() - self.position()).Normalized();
            if (to != Vec3::Zero()) {
                const Quat look = Quat::LookRotation(to);
                // The growing damping takes a larger share of the remaining turn each frame. From
                // 3 it reaches 12 after ten frames, which at a delta time of 0.02 is a share of
                // 0.24; the clamp stops it at the full turn.
                self.SetRotation(Quat::Slerp(self.rotation(), look, std::clamp(dt * damping, 0.0f, 1.0f)));
            }
            // Measured after this frame's turn. At 0.5 a target more than 60 degrees off the
            // heading is let go.
            if (Vec3::Dot(to, self.forward()) < targetlockdirection) target.reset();
        } else {
            locked = false;
        }
    }
    Speed = std::min(Speed + SpeedMult, SpeedMax);
    if (auto* body = GetComponent<Rigidbody>()) {
        Vec3 v = self.forward() * (Speed * dt);
        const float a = Random::Range(-Noise.x, Noise.x);
        const float b = Random::Range(-Noise.y, Noise.y);
        const float c = Random::Range(-Noise.z, Noise.z);
        v += Vec3{a, b, c};
        body->SetVelocity(v);
    }
}

}  // namespace wh
