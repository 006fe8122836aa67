// The orbit camera rig: base placement, the target-following camera and the
// fixed-point orbit.
#include "control/orbit.h"

#include <algorithm>
#include <cmath>

#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "control/player_manager.h"
#include "control/see_through.h"

namespace wh {

namespace {
constexpr float kHidingAlpha = 0.3f;  // opacity of an animal or a crown in the way
constexpr float kPropSize = 8.0f;     // larger props (sky, water, ground) never fade
}  // namespace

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
    // Ease the camera child towards its wanted local position.
    if (SceneObject* cam = CameraObject.get())
        cam->SetLocalPosition(Vec3::Lerp(cam->localPosition(), cameraPosition, dt * 10.0f));

    // 2-3. The wanted distance, pulled in by the nearest obstacle behind the target.
    float d = -zoomVal;
    SceneObject* target = Target.get();
    // Only a hit nearer than the wanted distance can pull the camera in, so the
    // ray stops there: an endless ray walks every terrain cell to the horizon.
    if (CameraCollision && target && d > 0) {
        RaycastHit hit;
        const Vec3 from = target->position() + TargetOffset;
        if (Physics::Raycast(scene(), from, -object().forward(), hit, d)) {
            SceneObject* o = hit.object;
            if (o && o != gameObject() && o != target && !o->GetComponent<CharacterSystem>()) {
                // See-through props are looked through, not stopped at.
                const bool disregard =
                    (!IgnoreTrigger && hit.isTrigger) || o->GetComponentInParent<SeeThrough>();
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

    // Place the rig around the look point.
    if (target) {
        lookPoint += target->position();
        Orbit::OrbitStep();
        object().SetPosition(object().position() + lookPoint);
        if (CameraCollision) KeepClear(lookPoint);
        object().LookAt(lookPoint);
        UpdateFaded(lookPoint, target->position());
        if (zoomVal == CameraLengthZoom) {
            const Quat r = object().rotation();
            target->SetRotation(Quat(0, r.y, 0, r.w).Normalized());
        }
    }

    // The requests live for one frame.
    cameraPosition = cameraPositiontemp;
    zoomVal = CameraLength;
}

void OrbitSceneObject::OnDisable() {
    UnfadeAll();
}

float OrbitSceneObject::ClearanceMargin() const {
    const Camera* cam = GetComponent<Camera>();
    if (!cam && CameraObject) cam = CameraObject->GetComponentInChildren<Camera>();
    // Without a camera: the defaults of one on a wide screen.
    float nearPlane = 0.3f, fov = 60.0f, aspect = 16.0f / 9.0f;
    if (cam) {
        nearPlane = cam->nearClipPlane;
        fov = cam->fieldOfView;
        aspect = cam->aspect();
        if (cam->orthographic) return std::max(nearPlane, 0.01f);
    }
    if (!std::isfinite(nearPlane) || !std::isfinite(fov) || !std::isfinite(aspect)) return 0.3f;
    nearPlane = std::max(nearPlane, 0.01f);
    aspect = mathf::Clamp(aspect, 0.25f, 4.0f);
    const float t = std::tan(mathf::Clamp(fov, 1.0f, 170.0f) * 0.5f * kPi / 180.0f);
    // Half height t, half width t * aspect at distance 1: the corner's reach.
    return nearPlane * std::sqrt(1.0f + t * t * (1.0f + aspect * aspect));
}

bool OrbitSceneObject::Blocks(const RaycastHit& hit) const {
    return hit.collider && Blocks(hit.collider);
}

bool OrbitSceneObject::Blocks(const Collider* c) const {
    SceneObject* o = c->gameObject();
    if (!o) return false;
    if (c->isTrigger && !IgnoreTrigger) return false;
    const SceneObject* target = Target.get();
    for (const SceneObject* p = o; p; p = p->parent())
        if (p == target || p == gameObject()) return false;
    return !o->GetComponentInParent<CharacterSystem>() && !o->GetComponentInParent<SeeThrough>();
}

namespace {

constexpr float kClosest = 0.2f;  // the camera never comes nearer the look point than this

// The height the camera must keep above the terrains under `p`: the margin
// measured square to the slope, so a steep hillside does not reach the
// near plane either. Returns p raised as needed.
Vec3 AboveGround(Scene& scene, Vec3 p, float margin) {
    for (TerrainCollider* tc : scene.FindAll<TerrainCollider>()) {
        if (!tc->isActiveAndEnabled()) continue;
        const Heightfield& hf = tc->heightfield();
        const Vec3 corner = tc->object().position();
        const float x = p.x - corner.x, z = p.z - corner.z;
        if (x < 0 || z < 0 || x > hf.size.x || z > hf.size.y) continue;
        Vec3 n;
        const float ground = corner.y + hf.SampleHeightAndNormal(x, z, n);
        const float lowest = ground + margin / std::max(n.y, 0.3f);
        if (p.y < lowest) p.y = lowest;
    }
    return p;
}

}  // namespace

void OrbitSceneObject::KeepClear(Vec3 lookPoint) {
    const float margin = ClearanceMargin();
    Scene& s = scene();
    Vec3 cam = object().position();
    // Each pass lifts the camera off the ground, pushes it off surfaces
    // within the clearance around it, then brings it in in front of the
    // first obstacle on the line to the look point. A pass that changes
    // nothing ends the loop.
    for (int pass = 0; pass < 4; ++pass) {
        const Vec3 before = cam;
        cam = AboveGround(s, cam, margin);
        cam = PushedOff(cam, margin);
        Vec3 toCam = cam - lookPoint;
        float dist = toCam.Length();
        if (dist < 1e-4f) break;
        Vec3 back = toCam / dist;
        // Still crowded (a thin edge the probes missed): step in along the line.
        while (dist > kClosest && Crowded(cam, margin)) {
            dist = std::max(kClosest, dist - margin * 0.5f);
            cam = lookPoint + back * dist;
        }
        // The line from the look point to the camera, and the margin past it.
        for (const RaycastHit& hit : Physics::RaycastAll(s, lookPoint, back, dist + margin, IgnoreTrigger)) {
            if (!Blocks(hit)) continue;
            // Keep the margin square to the surface, not only along the line.
            const float facing = std::max(std::fabs(Vec3::Dot(back, hit.normal)), 0.25f);
            const float allowed = std::max(kClosest, hit.distance - margin / facing);
            if (allowed < dist) cam = lookPoint + back * allowed;
            break;
        }
        if (Vec3::Distance(cam, before) < 1e-5f) break;
    }
    cam = AboveGround(s, cam, margin);  // the ground is the last word
    object().SetPosition(cam);
    // Brought in: ease back out from where it stands now.
    const float kept = Vec3::Distance(cam, lookPoint);
    if (kept < std::fabs(Data.Length)) Data.Length = Data.Length < 0 ? -kept : kept;
}

bool OrbitSceneObject::Crowded(Vec3 p, float margin) const {
    // The ground is kept off by AboveGround, which knows its slope. A surface
    // at just the margin (where the camera was put) does not count.
    for (Collider* c : Physics::OverlapSphere(scene(), p, margin * 0.995f, IgnoreTrigger))
        if (!dynamic_cast<TerrainCollider*>(c) && Blocks(c)) return true;
    return false;
}

Vec3 OrbitSceneObject::PushedOff(Vec3 p, float margin) const {
    // Probe around the camera in 26 directions for the nearest surface and
    // move away from it along its normal, until nothing is within reach.
    for (int round = 0; round < 4 && Crowded(p, margin); ++round) {
        float nearest = margin;
        Vec3 push;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) {
                    if (!x && !y && !z) continue;
                    const Vec3 d = Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z))
                                       .Normalized();
                    RaycastHit hit;
                    if (!Physics::Raycast(scene(), p, d, hit, margin * 1.5f, IgnoreTrigger) || !Blocks(hit))
                        continue;
                    if (dynamic_cast<TerrainCollider*>(hit.collider)) continue;
                    const float gap =
                        hit.distance * std::fabs(Vec3::Dot(d, hit.normal));  // square to the surface
                    if (gap < nearest) {
                        nearest = gap;
                        push = hit.normal * (margin - gap);
                    }
                }
        if (push.SqrLength() == 0) break;
        p = p + push;
    }
    return p;
}

void OrbitSceneObject::UpdateFaded(Vec3 lookPoint, Vec3 base) {
    const Vec3 cam = object().position();
    const float margin = ClearanceMargin();
    // The lines to the look point, to the animal's feet and half way up: a
    // low prop can hide the body while the look point above it is still seen.
    const Vec3 ends[] = {lookPoint, base, (lookPoint + base) * 0.5f};
    std::vector<Ref<SeeThrough>> now;
    for (SeeThrough* p : scene().FindAll<SeeThrough>()) {
        if (!p->isActiveAndEnabled()) continue;
        for (Vec3 e : ends)
            if (p->Crosses(e, cam, margin)) {
                now.emplace_back(p);
                break;
            }
    }
    for (Ref<SeeThrough>& was : faded_)
        if (SeeThrough* p = was.get(); p && std::find(now.begin(), now.end(), p) == now.end()) p->Unfade();
    // A prop that was disabled meanwhile has dropped its fade: fade it again.
    for (Ref<SeeThrough>& p : now)
        if (std::find(faded_.begin(), faded_.end(), p.get()) == faded_.end() || !p->faded()) p->Fade();
    faded_ = std::move(now);

    // Other animals and collider-less props (crowns) in the way fade too.
    std::vector<SceneObject*> hiding;
    FindHiding(ends, 3, cam, margin, hiding);
    for (Hiding& h : hiding_) {
        SceneObject* o = h.object.get();
        if (o && std::find(hiding.begin(), hiding.end(), o) != hiding.end()) continue;
        for (Hiding::Saved& sv : h.saved)
            if (MeshRenderer* r = sv.renderer.get()) {
                r->material.color.a = sv.alpha;
                r->material.transparent = sv.transparent;
            }
        h.saved.clear();
        h.object = nullptr;
    }
    std::erase_if(hiding_, [](const Hiding& h) { return !h.object; });
    for (SceneObject* o : hiding) {
        if (std::any_of(hiding_.begin(), hiding_.end(), [&](const Hiding& h) { return h.object.get() == o; }))
            continue;
        Hiding h;
        h.object = o;
        for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>()) {
            h.saved.push_back({Ref<MeshRenderer>(r), r->material.color.a, r->material.transparent});
            r->material.color.a = std::min(r->material.color.a, kHidingAlpha);
            r->material.transparent = true;
        }
        hiding_.push_back(std::move(h));
    }
}

bool OrbitSceneObject::Fades(const SceneObject* o) const {
    return o &&
           std::any_of(hiding_.begin(), hiding_.end(), [&](const Hiding& h) { return h.object.get() == o; });
}

namespace {

// Whether the segment a..b passes within `margin` of the box.
bool SegmentNearBox(Vec3 a, Vec3 b, const Bounds& box, float margin) {
    const Vec3 mn = box.min() - Vec3(margin, margin, margin), mx = box.max() + Vec3(margin, margin, margin);
    float t0 = 0, t1 = 1;
    const Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        const float o = i == 0 ? a.x : i == 1 ? a.y : a.z;
        const float v = i == 0 ? d.x : i == 1 ? d.y : d.z;
        const float lo = i == 0 ? mn.x : i == 1 ? mn.y : mn.z;
        const float hi = i == 0 ? mx.x : i == 1 ? mx.y : mx.z;
        if (std::fabs(v) < 1e-9f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float ta = (lo - o) / v, tb = (hi - o) / v;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether the segment a..b passes within `margin` of the unit-diameter
// primitive mesh on `o` (taken as the sphere it is stretched from).
bool SegmentNearMesh(Vec3 a, Vec3 b, const SceneObject& o, float margin) {
    const Vec3 s = o.lossyScale();
    const float smallest = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    if (smallest < 1e-6f) return false;
    const Vec3 la = o.InverseTransformPoint(a), lb = o.InverseTransformPoint(b);
    const Vec3 ab = lb - la;
    const float len2 = ab.SqrLength();
    const float t = len2 > 1e-12f ? mathf::Clamp01(-Vec3::Dot(la, ab) / len2) : 0.0f;
    const float reach = 0.5f + margin / smallest;
    return (la + ab * t).SqrLength() <= reach * reach;
}

}  // namespace

void OrbitSceneObject::FindHiding(const Vec3* ends, int count, Vec3 cam, float margin,
                                  std::vector<SceneObject*>& out) {
    const SceneObject* target = Target.get();
    auto mine = [&](const SceneObject* o) {
        for (const SceneObject* p = o; p; p = p->parent())
            if (p == target || p == gameObject()) return true;
        return false;
    };
    auto crosses = [&](auto&& test) {
        for (int i = 0; i < count; ++i)
            if (test(ends[i])) return true;
        return false;
    };
    // Other animals: their collider's bounds.
    for (CharacterSystem* c : scene().FindAll<CharacterSystem>()) {
        SceneObject* o = c->gameObject();
        if (mine(o) || !c->isActiveAndEnabled()) continue;
        const Collider* col = o->GetComponent<Collider>();
        if (!col) continue;
        const Bounds b = col->bounds();
        // Only between: the last unit before the followed animal is left out,
        // so an enemy fighting at its side stays in full view.
        if (crosses([&](Vec3 e) {
                const Vec3 toCam = cam - e;
                const float len = toCam.Length();
                if (len <= 1.0f) return false;
                return SegmentNearBox(e + toCam * (1.0f / len), cam, b, 0.0f);
            }))
            out.push_back(o);
    }
    // Props without a collider of their own, near the camera: the list is
    // made again twice a second, the tests run every frame.
    const float reach = std::fabs(Data.Length) + kPropSize + 2.0f;
    if (++propsAge_ > 25) {
        propsAge_ = 0;
        props_.clear();
        for (MeshRenderer* r : scene().FindAll<MeshRenderer>()) {
            const SceneObject* o = r->gameObject();
            if (mine(o) || o->GetComponent<Collider>() || o->GetComponent<Terrain>()) continue;
            if (o->GetComponentInParent<CharacterSystem>() || o->GetComponentInParent<SeeThrough>()) continue;
            const Vec3 s = o->lossyScale();
            if (std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) > kPropSize)
                continue;  // sky, water
            if (Vec3::Distance(o->position(), cam) > reach * 2) continue;
            props_.emplace_back(r);
        }
    }
    for (Ref<MeshRenderer>& ref : props_) {
        MeshRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        SceneObject* o = r->gameObject();
        if (Vec3::Distance(o->position(), cam) > reach) continue;
        if (crosses([&](Vec3 e) { return SegmentNearMesh(e, cam, *o, margin * 0.5f); })) out.push_back(o);
    }
}

void OrbitSceneObject::UnfadeAll() {
    for (Ref<SeeThrough>& p : faded_)
        if (p) p->Unfade();
    faded_.clear();
    for (Hiding& h : hiding_)
        for (Hiding::Saved& sv : h.saved)
            if (MeshRenderer* r = sv.renderer.get()) {
                r->material.color.a = sv.alpha;
                r->material.transparent = sv.transparent;
            }
    hiding_.clear();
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
