// Registration of the physics test components.
#include "physics/physics_fixture.h"

namespace wh::test {

WH_REGISTER_COMPONENT(Walker);
WH_REGISTER_COMPONENT(TriggerCounter);

void Walker::Describe(ClassBuilder& d) {
    d.Field("velocity", &Walker::velocity);
}
void TriggerCounter::Describe(ClassBuilder&) {}

void Walker::FixedUpdate() {
    auto* cc = GetComponent<CharacterController>();
    if (!cc) return;
    float dt = clock().deltaTime();
    if (gravity) {
        // Grounded, `fall` is reset to -1 rather than 0 so the move keeps pressing into the floor:
        // velocity (2, 0, 0) moves along (2, -1, 0). Airborne, it gains 9.81 * dt each step.
        fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
    }
    cc->Move(Vec3(velocity.x, gravity ? fall : velocity.y, velocity.z) * dt);
}

}  // namespace wh::test
