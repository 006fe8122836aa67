// ShakeCamera: a short-lived component that jitters the look point of the
// orbit camera on its object, with an amplitude that falls linearly to zero
// over Duration seconds, then removes itself.
//
//   ShakeCamera::Shake(scene(), 0.5f, 0.5f);   // a bite landed on the followed animal
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ShakeCamera : public Component {
    WH_COMPONENT(ShakeCamera, Component)
  public:
    float Magnitude = 1;
    float Duration = 1;  // seconds left

    // Adds a shake to the object of the scene's first OrbitSceneObject; none
    // (and nothing done) when the scene has no orbit camera.
    static ShakeCamera* Shake(Scene& scene, float magnitude, float duration);

    void Update() override;
};

}  // namespace wh
