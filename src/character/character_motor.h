// CharacterMotor: turns the velocity CharacterSystem asks for into movement of
// the object's CharacterController. Horizontal velocity eases towards the
// request at `Slip` per second; its own gravity (-90 x GravityMult) builds the
// vertical speed while the ground test fails; the vertical speed set by a jump
// is kept until the next jump (it presses the capsule onto the ground).
//
//   motor->Move(dir * speed);   // units per second; y is ignored
//   motor->Jump(20);            // only when grounded
//   motor->Stop();              // halts the horizontal movement at once
//
// Every animal carries one beside its CharacterSystem and CharacterController.
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterController;

class CharacterMotor : public Component {
    WH_COMPONENT(CharacterMotor, Component)
  public:
    static constexpr float kGravity = -90.0f;

    float GravityMult = 1;
    float Slip = 10;
    Vec3 moveDirection{0, 0, 0};          // current velocity: smoothed x, z and y = fallvelocity
    Vec3 targetDirection{0, 0, 0};        // velocity requested by Move
    float fallvelocity = 0;               // vertical speed, positive upward
    Ref<CharacterController> controller;  // found on creation
    float DistanceToGround = 0.1f;        // half height of the collider, set before the first frame
    bool isGrounded = false;

    void Move(Vec3 dir);
    void Stop();
    void Jump(float jumpSpeed);
    // The ground test: the controller's last move touched ground, or a short
    // ray from the collider's centre straight down finds something.
    bool GroundChecking();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace wh
