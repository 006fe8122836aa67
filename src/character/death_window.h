// DeathWindow: the death window of a scene that has no game HUD (the Arena,
// the Trail). When the player's animal falls, its status hides the animal
// and leaves a corpse; this component, on an always-active object such as
// the canvas, then shows its Window, whose button restarts the scene. Without
// it such a scene simply lost the animal, with no word of what happened.
//
//   { "type": "DeathWindow", "Window": "Canvas/DeadWindow", "Animal": "Player" }
//   button onClick: { "target": "Canvas", "component": "DeathWindow", "op": "Restart" }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class DeathWindow : public Component {
    WH_COMPONENT(DeathWindow, Component)
  public:
    Ref<SceneObject> Window;  // the panel shown at the animal's death
    Ref<SceneObject> Animal;  // the player's animal (its CharacterStatus)

    // Loads the scene again from the start.
    void Restart();
    void Update() override;
};

}  // namespace wh
