// CharacterMotor: velocity smoothing, gravity and the ground test.
#include "character/character_motor.h"

#include "common/clock.h"
#include "common/physics.h"

namespace wh {

// Turns requested velocities into controller movement, one step per frame. Move only records a
// request; Update tests the ground, eases the horizontal velocity towards the request, moves, and
// then adds gravity for the next frame. Vertical speed lives in fallvelocity alone, which Jump
// sets and gravity changes.
WH_REGISTER_COMPONENT(CharacterMotor);
void CharacterMotor::Describe(ClassBuilder& d) {
    using M = CharacterMotor;
    d.Field("GravityMult", &M::GravityMult)
        .Field("Slip", &M::Slip)
        .Field("moveDirection", &M::moveDirection)
        .Field("targetDirection", &M::targetDirection)
        .Field("fallvelocity", &M::fallvelocity)
        .Field("controller", &M::controller)
        .Field("DistanceToGround", &M::DistanceToGround)
        .Field("isGrounded", &M::isGrounded)
        .Op("Stop", &M::Stop)
        .Op("Jump", &M::Jump);
}

void CharacterMotor::Awake() {
    controller = GetComponent<CharacterController>();
}

void CharacterMotor::Start() {
    // Measured once, so a collider resized later keeps the old ray length. The ray in
    // GroundChecking reaches 0.1 below this half height.
    if (auto* col = GetComponent<Collider>()) DistanceToGround = col->bounds().extents.y;
}

void CharacterMotor::Move(Vec3 dir) {
    if (controller) targetDirection = dir;
}

void CharacterMotor::Stop() {
    moveDirection = Vec3::Zero();
    targetDirection = Vec3::Zero();
}

void CharacterMotor::Jump(float jumpSpeed) {
    // Uses the ground test of the latest Update, not a fresh one.
    if (isGrounded) fallvelocity = jumpSpeed;
}

bool CharacterMotor::GroundChecking() {
    Collider* col = GetComponent<Collider>();
    if (!col) return false;
    if (CharacterController* cc = controller.get(); cc && cc->isGrounded()) return true;
    // The ray starts inside the animal's own capsule; its own colliders and
    // trigger volumes (water, food zones) are not ground.
    const Vec3 origin = col->bounds().center;
    for (const RaycastHit& h :
         Physics::RaycastAll(scene(), origin, Vec3::Down(), DistanceToGround + 0.1f, false))
        if (h.object != gameObject()) return true;
    return false;
}

void CharacterMotor::Update() {
    const float dt = clock().deltaTime();
    isGrounded = GroundChecking();
    // With Slip 10 and a frame of 0.02 s, this covers 20% of the remaining gap. The interpolated y
    // is dropped on the next line.
    const Vec3 v = Vec3::Lerp(moveDirection, targetDirection, dt * Slip);
    moveDirection = Vec3(v.x, fallvelocity, v.z);
    if (CharacterController* cc = controller.get()) cc->Move(moveDirection * dt);
    if (!isGrounded) fallvelocity += GravityMult * kGravity * dt;
}

}  // namespace wh
