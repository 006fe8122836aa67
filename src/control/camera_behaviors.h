// CameraBehaviors: pans a camera that looks down on a scene across the ground
// with the "Horizontal" and "Vertical" axes (keys, gamepad stick), easing
// into and out of the pan, inside a rectangle of the world. Height and
// rotation are never touched. Speeds are in world units per frame.
//
// With InvertX (InvertZ) the axis moves the object towards -x (-z) and the
// first bound (BoundLeft, BoundTop) is the larger coordinate. Each frame the
// second bound is applied last, so it wins when the bounds cross. Bounds all
// 0 pin the object to x 0, z 0: a scene must set them.
//
//   { "type": "CameraBehaviors", "maxSpeed": 0.3, "breakSpeed": 0.1,
//     "BoundLeft": -20, "BoundRight": 20, "BoundTop": -30, "BoundBottom": 10 }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CameraBehaviors : public Component {
    WH_COMPONENT(CameraBehaviors, Component)
  public:
    float maxSpeed = 1;
    float breakSpeed = 0.1f;  // fraction of the gap to the input closed per frame
    float BoundTop = 0;
    float BoundBottom = 0;
    float BoundLeft = 0;
    float BoundRight = 0;
    bool InvertX = false;
    bool InvertZ = false;
    float dest_speedX = 0;
    float dest_speedZ = 0;
    float speedX = 0;
    float speedZ = 0;

    void UpdateInput();
    void UpdatePosition();

    void Update() override;
};

}  // namespace wh
