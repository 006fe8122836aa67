// OrbitFollow: keeps an orbit camera behind the animal it follows. While the
// animal faces a new way the camera's heading eases round behind it, and a
// stick (the camera stick) can turn the heading directly, and so can a
// right-drag of the desktop mouse (heading and tilt); while the stick is off
// centre or the drag goes on the easing waits, so the player's own turn is
// not undone.
//
// When the animal is steered by a movement stick in the camera's view
// (`MoveStick`), the easing follows only as far as that stick points away
// from the camera: held forward the camera comes round behind, held sideways
// or back (the animal turned to run across or towards the camera) it waits,
// so the camera does not swing round and turn "back" with it into a spin.
//
//   { "type": "OrbitFollow", "Orbit": "/MainCamera", "Target": "/Player",
//     "Stick": "/CameraJoystick", "MoveStick": "/MovementJoystick",
//     "FollowRate": 2, "TurnRate": 0.6 }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Orbit;
class VirtualJoystick;

class OrbitFollow : public Component {
    WH_COMPONENT(OrbitFollow, Component)
  public:
    Ref<class Orbit> Orbit;
    Ref<SceneObject> Target;
    Ref<VirtualJoystick> Stick;
    Ref<VirtualJoystick> MoveStick;
    float FollowRate = 2.0f;    // fraction of the heading gap closed per second
    float SettleSpeed = 0.15f;  // half turns per second at least, until the gap is closed
    float TurnRate = 0.6f;      // half turns per second at full stick
    float MouseTurn = 0.0015f;  // half turns per pixel of right-drag
    float MouseTilt = 0.002f;   // quarter turns of zenith per pixel of right-drag

    void Update() override;
    // The heading (in the orbit's half turns) that puts the camera behind `forward`.
    static float HeadingBehind(Vec3 forward);
};

}  // namespace wh
