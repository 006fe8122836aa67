// Randomrotation: gives its object a random orientation before its first
// frame (rocks and debris that should not all sit the same way). The x, y and
// z parts of the rotation are taken from three fresh random rotations, the w
// part is the object's own; the transform normalizes the result.
//
//   { "type": "Randomrotation" }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

// The scramble itself, shared with ParticleSetting.
void ScrambleRotation(SceneObject& obj);

class Randomrotation : public Component {
    WH_COMPONENT(Randomrotation, Component)
  public:
    void Start() override;
};

}  // namespace wh
