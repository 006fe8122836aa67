// The orbit camera rig: base placement, the target-following camera and the
// fixed-point orbit.
#include "control/orbit.h"

#include <cmath>

#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "control/player_manager.h"

namespace wh {

WH_REGISTER_COMPONENT(Orbit);
void Orbit::Describe(ClassBuilder& d) {
    d.Field("Data", &Orbit::Data);
}

void Orbit::OrbitStep() {
    object().SetPosition(Data.Position());
}

WH_REGISTER_COMPONENT(OrbitSceneObject);
void OrbitSceneObject::Describe(ClassBuilder& d) {
    using O = OrbitSceneObject;
    d.Field("lookingForPlayerManager", &O::lookingForPlayerManager)
        .Field("Target", &O::Target)
        .Field("CameraObject", &O::CameraObject)
        .Field("TargetOffset", &O::TargetOffset)
        .Field("CameraPositionZoom", &O::CameraPositionZoom)
        .Field("CameraLength", &O::CameraLength)
        .Field("CameraLengthZoom", &O::CameraLengthZoom)
        .Field("OrbitOffset", &O::OrbitOffset)
        .Field("AngleOffset", &O::AngleOffset)
        .Field("ShakeVal", &O::ShakeVal)
        .Field("zoomVal", &O::zoomVal)
        .Field("cameraPositiontemp", &O::cameraPositiontemp)
        .Field("cameraPosition", &O::cameraPosition)
        .Field("CameraCollision", &O::CameraCollision)
        .Field("IgnoreTrigger", &O::IgnoreTrigger)
        .Op("HoldAim", &O::HoldAim);
}

void OrbitSceneObject::HoldAim() {
    if (!CameraObject) return;
    cameraPosition = CameraPositionZoom;
    zoomVal = CameraLengthZoom;
}

void OrbitSceneObject::Start() {
    Data.Length = CameraLength;
    Data.Zenith = AngleOffset.y;
    Data.Azimuth = AngleOffset.x;
    if (SceneObject* cam = CameraObject.get()) {
        cameraPositiontemp = cam->localPosition();
        cameraPosition = cameraPositiontemp;
    }
    engine().input().SetPointerLocked(true);
}

void OrbitSceneObject::OrbitStep() {
    const float dt = clock().deltaTime();
    // 1. Ease the camera child towards its wanted local position.
    if (SceneObject* cam = CameraObject.get())
        cam->SetLocalPosition(Vec3::Lerp(cam->localPosition(), cameraPosition, dt * 10.0f));

    // 2-3. The wanted distance, pulled in by the nearest obstacle behind the target.
    float d = -zoomVal;
    SceneObject* target = Target.get();
    if (CameraCollision && target) {
        RaycastHit hit;
        const Vec3 from = target->position() + TargetOffset;
        if (Physics::Raycast(scene(), from, -object().forward(), hit)) {
            SceneObject* o = hit.object;
            if (o && o != gameObject() && o != target && !o->GetComponent<CharacterSystem>()) {
                const bool disregard = !IgnoreTrigger && hit.isTrigger;
                if (!disregard && hit.distance < d) d = hit.distance;
            }
        }
    }

    // 4-6. Zenith drift and clamp, length easing, time-scale easing (per frame).
    Data.Zenith = mathf::Clamp(Data.Zenith + OrbitOffset.x, OrbitOffset.y, 0.0f);
    Data.Length = Data.Length + (-d - Data.Length) / 10.0f;
    FrameClock& fc = engine().clock();
    fc.SetTimeScale(fc.timeScale() + (1.0f - fc.timeScale()) / 10.0f);

    // 7-8. The look point; find a target when there is none.
    Vec3 lookPoint = TargetOffset + ShakeVal;
    if (!target) {
        if (!lookingForPlayerManager) {
            if (auto* pi = scene().FindFirst<PlayerInstance>()) {
                Target = pi->gameObject();
                return;
            }
        }
        if (auto* pm = scene().FindFirst<PlayerManager>()) {
            Target = pm->gameObject();
            return;
        }
    }

    // 9. Place the rig around the look point.
    if (target) {
        lookPoint += target->position();
        Orbit::OrbitStep();
        object().SetPosition(object().position() + lookPoint);
        object().LookAt(lookPoint);
        if (zoomVal == CameraLengthZoom) {
            const Quat r = object().rotation();
            target->SetRotation(Quat(0, r.y, 0, r.w).Normalized());
        }
    }

    // 10. The requests live for one frame.
    cameraPosition = cameraPositiontemp;
    zoomVal = CameraLength;
}

WH_REGISTER_COMPONENT(OrbitLookAt);
void OrbitLookAt::Describe(ClassBuilder& d) {
    d.Field("LookAt", &OrbitLookAt::LookAt);
}

void OrbitLookAt::Start() {
    Data.Length = -6;
    Data.Zenith = -0.3f;
}

void OrbitLookAt::OrbitStep() {
    Orbit::OrbitStep();
    object().SetPosition(object().position() + LookAt);
    object().LookAt(LookAt);
}

}  // namespace wh
