// Swarm: spawns a flock's birds and bobs them up and down.
#include "ambient/swarm.h"

#include <cmath>

#include "common/clock.h"
#include "common/log.h"
#include "common/math.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh {

float AdvanceFlockPhase(float angle, float speed, float dt) {
    const float step = speed * dt;
    return mathf::MoveTowardsAngle(angle, angle + step, step);
}

WH_REGISTER_COMPONENT(Swarm);
void Swarm::Describe(ClassBuilder& d) {
    using F = Swarm;
    d.Field("bird", &F::bird)
        .Field("birdsCount", &F::birdsCount, Limits{0, 1000})
        .Field("swarmRadius", &F::swarmRadius)
        .Field("birdsDistance", &F::birdsDistance)
        .Field("amplitude", &F::amplitude)
        .Field("speed", &F::speed)
        .Field("angle", &F::angle)
        .Field("lastPosition", &F::lastPosition);
}

Vec3 Swarm::GetNewPos() const {
    return {0, std::sin(angle * kDeg2Rad) * amplitude, 0};
}

void Swarm::Start() {
    Random::Cosmetic looks;
    angle = Random::Range(0.0f, 360.0f);
    lastPosition = GetNewPos();
    SceneObject* original = bird.get();
    if (!original || birdsCount <= 0) return;
    // The spread draws multiples of birdsDistance up to swarmRadius; without a
    // distance there is nothing to divide by, so the birds start at the
    // swarm's own position instead of at infinity.
    const float m = birdsDistance != 0 ? swarmRadius / birdsDistance : 0;
    if (birdsDistance == 0)
        Log::Warn("Swarm '" + object().Path() + "': birdsDistance is 0; its birds start at its centre");
    const Vec3 origin = object().position();
    const Quat facing = object().rotation();
    for (int i = 0; i < birdsCount; ++i) {
        const float r1 = Random::Range(0.0f, m);
        const float r2 = Random::Range(0.0f, m);
        const float r3 = Random::Range(0.0f, m);
        const Vec3 offset{r1 * birdsDistance, r2 * birdsDistance, r3 * birdsDistance};
        SceneObject* copy = scene().Instantiate(original, origin + offset, facing);
        if (copy) copy->SetParent(gameObject(), true);
    }
}

void Swarm::FixedUpdate() {
    const Vec3 n = GetNewPos();
    object().SetPosition(object().position() + (n - lastPosition));
    lastPosition = n;
    angle = AdvanceFlockPhase(angle, speed, clock().deltaTime());
}

}  // namespace wh
