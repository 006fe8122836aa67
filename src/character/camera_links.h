// The calls the character core makes to the player's camera (src/control/):
// which object it follows and a shake of its view, for the melee hit that
// lands on the followed animal. Both go to the scene's orbit camera and do
// nothing (or name none) when there is none (a test scene, a camera without
// an orbit). This pair and its source file are the only way from
// src/character/ into src/control/.
#pragma once

namespace wh {

class Scene;
class SceneObject;

// The Target of the main camera's OrbitSceneObject; null when the main camera
// has none.
SceneObject* CameraFollowedObject(Scene& scene);
// ShakeCamera::Shake(scene, magnitude, duration).
void CameraShake(Scene& scene, float magnitude, float duration);

}  // namespace wh
