// SwarmCenter: turns a flock's hub about its own vertical axis.
#include "ambient/swarm_center.h"

#include "common/clock.h"
#include "common/random.h"

namespace wh {

WH_REGISTER_COMPONENT(SwarmCenter);
void SwarmCenter::Describe(ClassBuilder& d) {
    d.Field("speed", &SwarmCenter::speed);
}

void SwarmCenter::Start() {
    // Flocks placed side by side should not all start at the same heading.
    Random::Cosmetic looks;
    object().Rotate({0, Random::Range(0.0f, 360.0f), 0});
}

void SwarmCenter::Update() {
    object().Rotate({0, speed * clock().deltaTime(), 0});
}

}  // namespace wh
