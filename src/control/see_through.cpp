// SeeThrough: the segment test against the prop's stretched sphere and the
// fading of its renderers. See the header.
#include "control/see_through.h"

#include <algorithm>
#include <cmath>

#include "common/render.h"

namespace wh {

WH_REGISTER_COMPONENT(SeeThrough);
void SeeThrough::Describe(ClassBuilder& d) {
    d.Field("center", &SeeThrough::center)
        .Field("radius", &SeeThrough::radius)
        .Field("alpha", &SeeThrough::alpha);
}

bool SeeThrough::Crosses(Vec3 a, Vec3 b, float margin) const {
    // In local space the shape is a plain sphere. The margin is turned into
    // local units by the smallest scale, so it is never smaller than asked.
    const SceneObject& o = object();
    Vec3 s = o.lossyScale();
    float smallest = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    if (smallest < 1e-6f) return false;  // flattened to nothing
    Vec3 la = o.InverseTransformPoint(a) - center;
    Vec3 lb = o.InverseTransformPoint(b) - center;
    Vec3 ab = lb - la;
    float len2 = ab.SqrLength();
    float t = len2 > 1e-12f ? mathf::Clamp01(-Vec3::Dot(la, ab) / len2) : 0.0f;
    Vec3 nearest = la + ab * t;
    float reach = radius + std::max(margin, 0.0f) / smallest;
    return nearest.SqrLength() <= reach * reach;
}

void SeeThrough::Fade() {
    if (fades_++ > 0) return;
    saved_.clear();
    for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>(true)) {
        if (alpha <= 0) {
            if (!r->enabled()) continue;  // already off: leave it to whoever switched it
            saved_.push_back({Ref<MeshRenderer>(r), true, 0, false});
            r->SetEnabled(false);
        } else {
            saved_.push_back({Ref<MeshRenderer>(r), false, r->material.color.a, r->material.transparent});
            r->material.color.a = std::min(r->material.color.a, alpha);
            r->material.transparent = true;
        }
    }
}

void SeeThrough::Unfade() {
    if (fades_ == 0) return;
    if (--fades_ == 0) Restore();
}

void SeeThrough::Restore() {
    for (Saved& s : saved_) {
        MeshRenderer* r = s.renderer.get();
        if (!r) continue;
        if (s.switchedOff) {
            r->SetEnabled(true);
        } else {
            r->material.color.a = s.alpha;
            r->material.transparent = s.transparent;
        }
    }
    saved_.clear();
}

void SeeThrough::OnDisable() {
    fades_ = 0;
    Restore();
}

}  // namespace wh
