// The orbit camera rig.
//
//   Orbit             places its object at Data.Position (a SphericalVector).
//   OrbitSceneObject  the third-person camera: circles and follows `Target`
//                     (found through the player markers when empty), keeps in
//                     front of walls, eases its length and the global time
//                     scale, zooms while HoldAim() is called each frame.
//                     Where it will stand is checked every frame: anything
//                     solid between the look point and that spot brings it
//                     in at once to a clearance in front (its near plane's
//                     reach), it never sits closer than that to the ground,
//                     and it eases back out afterwards. Props marked
//                     SeeThrough in the way fade instead, and so do the
//                     other animals and the props without a collider (a
//                     tree's crown) that stand between it and the animal.
//   OrbitLookAt       circles the fixed point `LookAt` and looks at it.
//
// Scene data (the rig object; an optional child is the CameraObject):
//   { "type": "OrbitSceneObject", "CameraLength": -6, "AngleOffset": [0, -0.25],
//     "Target": "/Player", "TargetOffset": [0, 0.8, 0] }
// The rig is placed in LateUpdate, after the animals have moved this frame.
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"
#include "control/spherical_vector.h"

namespace wh {

class Collider;
class MeshRenderer;
class SeeThrough;
struct RaycastHit;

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
    void OnDisable() override;

    // How far the camera keeps from any surface: the distance from the eye
    // to the corners of its near plane, so the near plane never cuts into
    // what it looks at. From the Camera on the rig or its camera child.
    float ClearanceMargin() const;
    // The props faded this frame because they stand in the view.
    int fadedCount() const { return static_cast<int>(faded_.size()) + static_cast<int>(hiding_.size()); }
    // Whether `o` (another animal, a crown) is faded because it stood in the view.
    bool Fades(const SceneObject* o) const;

  private:
    // Whether a collider (or a hit on one) stops the camera in the checks
    // after placement: not the rig, the target, a character or a
    // see-through prop, nor a trigger unless IgnoreTrigger.
    bool Blocks(const RaycastHit& hit) const;
    bool Blocks(const Collider* c) const;
    // Something solid other than the ground within `margin` of p.
    bool Crowded(Vec3 p, float margin) const;
    // p moved off the surfaces within `margin` of it.
    Vec3 PushedOff(Vec3 p, float margin) const;
    // Moves the placed camera clear of the ground and of obstacles between
    // it and `lookPoint`; shortens Data.Length when it had to come in.
    void KeepClear(Vec3 lookPoint);
    // Fades the see-through props between the camera and the followed
    // animal (from its feet at `base` up to `lookPoint`), and restores those
    // no longer in the way.
    void UpdateFaded(Vec3 lookPoint, Vec3 base);
    void UnfadeAll();
    // Other animals and collider-less props between the camera and the animal.
    void FindHiding(const Vec3* ends, int count, Vec3 cam, float margin, std::vector<SceneObject*>& out);
    std::vector<Ref<SeeThrough>> faded_;
    struct Hiding {
        Ref<SceneObject> object;
        struct Saved {
            Ref<MeshRenderer> renderer;
            float alpha;
            bool transparent;
        };
        std::vector<Saved> saved;
    };
    std::vector<Hiding> hiding_;
    std::vector<Ref<MeshRenderer>> props_;  // collider-less renderers near the camera
    int propsAge_ = 1 << 20;
};

class OrbitLookAt : public Orbit {
    WH_COMPONENT(OrbitLookAt, Orbit)
  public:
    Vec3 LookAt{0, 0, 0};

    void Start() override;
    void OrbitStep() override;
};

}  // namespace wh
