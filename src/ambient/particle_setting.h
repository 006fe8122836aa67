// ParticleSetting: places a spawned effect and fades its light. Before its
// first frame it moves the object by PositionOffset and, with RandomRotation,
// scrambles its orientation as Randomrotation does. Every frame, when the
// object carries a Light, the light's intensity changes by
// LightIntensityMult per second; when it reaches exactly 0 it is set back to
// the light's range. Our lights never go below 0, so a fading light comes to
// rest at 0, jumps back to its range and fades again.
//
//   { "type": "ParticleSetting", "LightIntensityMult": -5, "PositionOffset": [0, 0.5, 0] }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ParticleSetting : public Component {
    WH_COMPONENT(ParticleSetting, Component)
  public:
    float LightIntensityMult = -0.5f;  // intensity change per second
    bool RandomRotation = false;       // scramble the orientation at start
    Vec3 PositionOffset{0, 0, 0};      // moved by this at start

    void Start() override;
    void Update() override;
};

}  // namespace wh
