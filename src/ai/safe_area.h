// SafeArea: a trigger volume that enemies cannot stay in. Every physics step,
// each collider inside whose object's tag is one of UnableTag forgets the
// target of its AICharacterController and is moved 0.05 units back against
// its own facing, so an enemy walking in is nudged out again. The player's
// animal (tag "Player") passes freely.
//
//   { "name": "Den", "scale": [16, 6, 16],
//     "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "SafeArea" } ] }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class SafeArea : public Component {
    WH_COMPONENT(SafeArea, Component)
  public:
    SafeArea();

    std::vector<std::string> UnableTag{"Enemy"};

    // What one physics step does to an object inside the volume.
    void PushOut(SceneObject& other);

    void OnTriggerStay(Collider& other) override;
};

}  // namespace wh
