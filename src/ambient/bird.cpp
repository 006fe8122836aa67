// Bird: a flock bird's wobble and its choice of flight animation.
#include "ambient/bird.h"

#include <cmath>

#include "ambient/swarm.h"
#include "common/clock.h"
#include "common/random.h"

namespace wh {

WH_REGISTER_COMPONENT(Bird);
void Bird::Describe(ClassBuilder& d) {
    using F = Bird;
    d.Field("animCount", &F::animCount)
        .Field("speedX", &F::speedX)
        .Field("speedY", &F::speedY)
        .Field("speedZ", &F::speedZ)
        .Field("amplitudeX", &F::amplitudeX)
        .Field("amplitudeY", &F::amplitudeY)
        .Field("amplitudeZ", &F::amplitudeZ)
        .Field("anim", &F::anim)
        .Field("canChangeAnim", &F::canChangeAnim)
        .Field("angleX", &F::angleX)
        .Field("angleY", &F::angleY)
        .Field("angleZ", &F::angleZ)
        .Field("lastPosition", &F::lastPosition);
}

Vec3 Bird::GetNewPos() const {
    constexpr float kToRadians = 0.017453292f;
    return {std::sin(angleX * kToRadians) * amplitudeX, std::sin(angleY * kToRadians) * amplitudeY,
            std::sin(angleZ * kToRadians) * amplitudeZ};
}

void Bird::Start() {
    Random::Cosmetic looks;
    anim = GetComponent<Animator>();
    // Whole degrees, so the birds of one flock start out of step.
    angleX = static_cast<float>(Random::RangeInclusive(0, 359));
    angleY = static_cast<float>(Random::RangeInclusive(0, 359));
    angleZ = static_cast<float>(Random::RangeInclusive(0, 359));
    lastPosition = GetNewPos();
}

void Bird::OnAnimatorMove() {
    if (Animator* a = anim.get()) {
        // One pick per entry into a "NewAnim" state: any other state re-arms.
        if (!a->GetCurrentAnimatorStateInfo(0).IsTag("NewAnim")) {
            canChangeAnim = true;
        } else if (canChangeAnim) {
            Random::Cosmetic looks;
            a->SetInteger("AnimNum", Random::RangeInclusive(0, animCount));
            canChangeAnim = false;
        }
    }
    // The wobble replaces whatever the state machine would move the bird by.
    const Vec3 n = GetNewPos();
    object().SetPosition(object().position() + (n - lastPosition));
    lastPosition = n;
    const float dt = clock().deltaTime();
    angleX = AdvanceFlockPhase(angleX, speedX, dt);
    angleY = AdvanceFlockPhase(angleY, speedY, dt);
    angleZ = AdvanceFlockPhase(angleZ, speedZ, dt);
}

}  // namespace wh
