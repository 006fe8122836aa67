// Spinners for decoration. Rotation turns its object about its own x, y and z
// axes by RotationAxis degrees per second (a collectible on a turntable);
// WheelRotate turns it about its own x axis by `speed` degrees per second (a
// wheel on its axle).
//
//   { "type": "Rotation", "RotationAxis": [0, 90, 0] }
//   { "type": "WheelRotate", "speed": -45 }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Rotation : public Component {
    WH_COMPONENT(Rotation, Component)
  public:
    Vec3 RotationAxis{0, 0, 0};  // degrees per second about the own x, y, z axes

    void Update() override;
};

class WheelRotate : public Component {
    WH_COMPONENT(WheelRotate, Component)
  public:
    float speed = 0;  // degrees per second about the own x axis

    void Update() override;
};

}  // namespace wh
