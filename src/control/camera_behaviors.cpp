// The panning camera: smoothed axis input, then the clamped move.
#include "control/camera_behaviors.h"

#include "common/engine.h"
#include "common/math.h"

namespace wh {

// Turns the two axis readings into eased speeds each frame, then shifts the object by them within
// its bounds; speedX and speedZ carry the easing from frame to frame.
WH_REGISTER_COMPONENT(CameraBehaviors);
void CameraBehaviors::Describe(ClassBuilder& d) {
    using C = CameraBehaviors;
    d.Field("maxSpeed", &C::maxSpeed)
        .Field("breakSpeed", &C::breakSpeed)
        .Field("BoundTop", &C::BoundTop)
        .Field("BoundBottom", &C::BoundBottom)
        .Field("BoundLeft", &C::BoundLeft)
        .Field("BoundRight", &C::BoundRight)
        .Field("InvertX", &C::InvertX)
        .Field("InvertZ", &C::InvertZ)
        .Field("dest_speedX", &C::dest_speedX)
        .Field("dest_speedZ", &C::dest_speedZ)
        .Field("speedX", &C::speedX)
        .Field("speedZ", &C::speedZ);
}

void CameraBehaviors::UpdateInput() {
    const InputState& in = engine().input();
    dest_speedX = in.GetAxis("Horizontal");
    dest_speedZ = in.GetAxis("Vertical");
    // From rest with breakSpeed 0.1 and the axis held at 1, speed runs 0.1, 0.19, 0.271; maxSpeed
    // caps the result, not the target, so 0.3 is reached on the fourth frame.
    speedX = mathf::Lerp(speedX, dest_speedX, breakSpeed);
    speedZ = mathf::Lerp(speedZ, dest_speedZ, breakSpeed);
    speedX = mathf::Clamp(speedX, -maxSpeed, maxSpeed);
    speedZ = mathf::Clamp(speedZ, -maxSpeed, maxSpeed);
}

// Stopping at a bound leaves the speeds unchanged, so after a reversal the object stays at the
// edge until the eased speed changes sign.
void CameraBehaviors::UpdatePosition() {
    const Vec3 p = object().position();
    float x, z;
    if (!InvertX) {
        x = p.x + speedX;
        if (x < BoundLeft) x = BoundLeft;
        if (x > BoundRight) x = BoundRight;
    } else {
        // With bounds 20 and -20, x 19.9 and speedX -0.3 give 20.2, cut back to 20.
        x = p.x - speedX;
        if (x > BoundLeft) x = BoundLeft;
        if (x < BoundRight) x = BoundRight;
    }
    if (!InvertZ) {
        z = p.z + speedZ;
        if (z < BoundTop) z = BoundTop;
        if (z > BoundBottom) z = BoundBottom;
    } else {
        z = p.z - speedZ;
        if (z > BoundTop) z = BoundTop;
        if (z < BoundBottom) z = BoundBottom;
    }
    object().SetPosition(Vec3(x, p.y, z));
}

void CameraBehaviors::Update() {
    UpdateInput();
    UpdatePosition();
}

}  // namespace wh
