// PlaygroundControl: the direct controls of the playground scene. The
// movement stick (or WASD / arrows / the gamepad's left stick, which drive
// the same stick) walks the animal through CharacterSystem::Moving, relative
// to the camera's heading; a key (Space by default) attacks; the camera stick
// (Q/E, J/L, the right stick) turns the orbit camera around the animal. The
// on-screen attack button binds CharacterSystem.Attack in scene data.
//
//   { "type": "PlaygroundControl", "character": "/Player", "MoveStick": "/Canvas/MoveStick",
//     "CameraStick": "/Canvas/CameraStick", "Orbit": "/CameraRig" }
#pragma once

#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterSystem;
class OrbitSceneObject;
class VirtualJoystick;

class PlaygroundControl : public Component {
    WH_COMPONENT(PlaygroundControl, Component)
  public:
    Ref<CharacterSystem> character;
    Ref<VirtualJoystick> MoveStick;
    Ref<VirtualJoystick> CameraStick;
    Ref<OrbitSceneObject> Orbit;
    std::string AttackKey = "Space";
    std::string JumpKey = "LeftShift";
    float TurnRate = 0.6f;  // orbit half-turns per second at full stick
    // For this many seconds from the start, until the first input, the animal
    // runs a wide arc by itself (a show run for screenshots and attract loops).
    float IntroRunSeconds = 0;

    void Update() override;
};

}  // namespace wh
