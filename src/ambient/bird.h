// Bird: one bird of a flock. It wobbles its object on three independent sine
// waves (x, y and z, each with its own size and phase speed) and, each time
// its state machine enters a state tagged "NewAnim", picks a new flight
// animation by setting the integer parameter "AnimNum" to 0..animCount. It
// works in OnAnimatorMove, so it needs an Animator on the same object; the
// graph (content/anim/bird.controller.json) comes with the bird template.
//
//   { "type": "Bird", "animCount": 2, "speedX": 40, "amplitudeX": 0.6, ... }
#pragma once

#include "common/animator.h"
#include "common/handle.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Bird : public Component {
    WH_COMPONENT(Bird, Component)
  public:
    int animCount = 2;                         // highest animation number that may be chosen
    float speedX = 0, speedY = 0, speedZ = 0;  // degrees per second of each phase
    float amplitudeX = 0, amplitudeY = 0, amplitudeZ = 0;
    Ref<Animator> anim;                        // found before the first frame
    bool canChangeAnim = false;                // armed: the next "NewAnim" state picks a number
    float angleX = 0, angleY = 0, angleZ = 0;  // current phases, degrees
    Vec3 lastPosition;                         // the wobble applied last time

    // The current wobble: (sin(angleX) * amplitudeX, sin(angleY) * amplitudeY,
    // sin(angleZ) * amplitudeZ), angles in degrees.
    Vec3 GetNewPos() const;

    void Start() override;
    void OnAnimatorMove() override;
};

}  // namespace wh
