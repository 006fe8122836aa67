// The orbit camera rig.
//
//   Orbit             places its object at Data.Position (a SphericalVector).
//   OrbitSceneObject  the third-person camera: circles and follows `Target`
//                     (found through the player markers when empty), keeps in
//                     front of walls, eases its length and the global time
//                     scale, zooms while HoldAim() is called each frame.
//   OrbitLookAt       circles the fixed point `LookAt` and looks at it.
//
// Scene data (the rig object; an optional child is the CameraObject):
//   { "type": "OrbitSceneObject", "CameraLength": -6, "AngleOffset": [0, -0.25],
//     "Target": "/Player", "TargetOffset": [0, 0.8, 0] }
// The rig is placed in LateUpdate, after the animals have moved this frame.
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "control/spherical_vector.h"

namespace wh {

class Orbit : public Component {
    WH_COMPONENT(Orbit, Component)
  public:
    SphericalVector Data{0, 0, 1};

    // The per-frame step; the base places the object at Data.Position.
    virtual void OrbitStep();
    void LateUpdate() override { OrbitStep(); }
};

class OrbitSceneObject : public Orbit {
    WH_COMPONENT(OrbitSceneObject, Orbit)
  public:
    bool lookingForPlayerManager = true;
    Ref<SceneObject> Target;
    Ref<SceneObject> CameraObject;
    Vec3 TargetOffset{0, 0, 0};
    Vec3 CameraPositionZoom{0, 0, 0};
    float CameraLength = 0;
    float CameraLengthZoom = 0;
    Vec2 OrbitOffset{0, -0.8f};   // x: zenith drift per frame, y: lowest zenith
    Vec2 AngleOffset{0, -0.25f};  // starting azimuth (x) and zenith (y)
    Vec3 ShakeVal{0, 0, 0};
    float zoomVal = 0;
    Vec3 cameraPositiontemp{0, 0, 0};
    Vec3 cameraPosition{0, 0, 0};
    bool CameraCollision = true;
    bool IgnoreTrigger = false;

    // Asks for the aiming zoom for this frame only.
    void HoldAim();

    void Start() override;
    void OrbitStep() override;
};

class OrbitLookAt : public Orbit {
    WH_COMPONENT(OrbitLookAt, Orbit)
  public:
    Vec3 LookAt{0, 0, 0};

    void Start() override;
    void OrbitStep() override;
};

}  // namespace wh
