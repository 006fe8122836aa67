// ShakeCamera: counts down and writes the vertical shake of the orbit camera.
#include "control/shake_camera.h"

#include <cmath>

#include "common/clock.h"
#include "common/scene.h"
#include "control/orbit.h"

namespace wh {

// Shake puts the component on the object that holds the orbit camera. From there Update finds that
// camera with GetComponent and rewrites its ShakeVal.y while Duration runs down.
WH_REGISTER_COMPONENT(ShakeCamera);
void ShakeCamera::Describe(ClassBuilder& d) {
    d.Field("Magnitude", &ShakeCamera::Magnitude).Field("Duration", &ShakeCamera::Duration);
}

ShakeCamera* ShakeCamera::Shake(Scene& scene, float magnitude, float duration) {
    OrbitSceneObject* orbit = scene.FindFirst<OrbitSceneObject>();
    if (!orbit) return nullptr;
    auto* s = orbit->gameObject()->AddComponent<ShakeCamera>();
    s->Magnitude = magnitude;
    s->Duration = duration;
    return s;
}

// Duration is both countdown and amplitude factor: with Magnitude 0.5 and 0.3 seconds left, the
// offset stays within 0.15.
void ShakeCamera::Update() {
    Duration -= clock().deltaTime();
    if (Duration < 0) scene().Destroy(this);
    if (auto* orbit = GetComponent<OrbitSceneObject>())
        orbit->ShakeVal.y = std::sin(clock().time() * 1000.0f) * Duration * Magnitude;
}

}  // namespace wh
