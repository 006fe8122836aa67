// The character core's calls to the player's camera, through the orbit camera
// components of src/control/.
#include "character/camera_links.h"

#include "common/render.h"
#include "control/orbit.h"
#include "control/shake_camera.h"

namespace wh {

SceneObject* CameraFollowedObject(Scene& scene) {
    if (Camera* cam = Camera::main(scene))
        if (auto* orbit = cam->GetComponent<OrbitSceneObject>()) return orbit->Target.get();
    return nullptr;
}

void CameraShake(Scene& scene, float magnitude, float duration) {
    ShakeCamera::Shake(scene, magnitude, duration);
}

}  // namespace wh
