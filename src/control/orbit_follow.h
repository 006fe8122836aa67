// OrbitFollow: turns an orbit camera round the animal it follows, by the
// player's hand and, when the player leaves it alone, lazily behind the way
// the animal goes.
//
// The player turns it with a stick (the camera stick, J/L) or a right-drag
// of the desktop mouse (heading and tilt). Once the player has left it alone
// for `RecenterDelay` seconds, and only while the animal actually walks
// under the player's hand (the movement stick, when one is set, is held),
// the heading eases round towards the way the animal goes, no faster than
// `MaxTurn`: walking away from the camera it comes round behind, held
// sideways the animal runs a wide, gentle curve, and walking towards the
// camera (more than `BackAngle` degrees off its heading) it does not turn at
// all: the camera backs away in front of the animal. A standing animal never
// turns the camera, so a turn of the player's own is never undone.
//
//   { "type": "OrbitFollow", "Orbit": "/MainCamera", "Target": "/Player",
//     "Stick": "/CameraJoystick", "MoveStick": "/MovementJoystick",
//     "FollowRate": 1.5, "MaxTurn": 15, "RecenterDelay": 2 }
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
    float FollowRate = 2.0f;     // fraction of the heading gap closed per second
    float SettleSpeed = 0.15f;   // half turns per second at least, until the gap is closed
    float MaxTurn = 15.0f;       // degrees per second at most while following
    float RecenterDelay = 2.0f;  // seconds after the player's last turn before following
    float BackAngle = 100.0f;    // degrees off the camera's heading beyond which it waits
    float MinSpeed = 0.5f;       // units per second: slower is standing
    float TurnRate = 0.6f;       // half turns per second at full stick
    float MouseTurn = 0.0015f;   // half turns per pixel of right-drag
    float MouseTilt = 0.002f;    // quarter turns of zenith per pixel of right-drag

    void Start() override;
    void Update() override;
    // The heading (in the orbit's half turns) that puts the camera behind `forward`.
    static float HeadingBehind(Vec3 forward);
    // Seconds since the player last turned the camera.
    float sinceTurned() const { return sinceTurned_; }

  private:
    float sinceTurned_ = 1e9f;
    Vec3 lastSpot_;
    bool haveSpot_ = false;
};

}  // namespace wh
