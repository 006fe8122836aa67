// CompassNeedle: a minimap needle turned towards its target.
#include "overlays/compass_needle.h"

#include <cmath>
#include <limits>

#include "common/scene.h"
#include "common/ui.h"

namespace wh {

WH_REGISTER_COMPONENT(CompassNeedle);

void CompassNeedle::Describe(ClassBuilder& d) {
    d.Field("binnacle", &CompassNeedle::binnacle)
        .Field("target", &CompassNeedle::target)
        .Field("targetTag", &CompassNeedle::targetTag);
}

SceneObject* CompassNeedle::CurrentTarget() const {
    if (target) return target->activeInHierarchy() ? target.get() : nullptr;
    if (targetTag.empty() || !binnacle || !binnacle->player) return nullptr;
    const Vec3 p = binnacle->player->position();
    SceneObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (SceneObject* o : scene().FindObjectsWithTag(targetTag)) {
        const Vec3 d = o->position() - p;
        const float dist = d.x * d.x + d.z * d.z;
        if (dist < bestDist) bestDist = dist, best = o;
    }
    return best;
}

float CompassNeedle::NeedleAngle(Vec3 targetPosition) const {
    // The icon's offset direction on a square panel, the same placement as
    // the panel's own icons; a needle drawn pointing up turns by its angle
    // from straight up.
    const Vec2 off = binnacle->MarkerOffset(targetPosition, 2, 2);
    if (off.SqrLength() < 1e-12f) return 0;
    return std::atan2(off.y, off.x) * kRad2Deg - 90;
}

void CompassNeedle::LateUpdate() {
    SceneObject* t = binnacle && binnacle->player ? CurrentTarget() : nullptr;
    if (Image* img = GetComponent<Image>()) img->SetEnabled(t != nullptr);
    if (!t) return;
    object().SetRotation(Quat::AngleAxis(NeedleAngle(t->position()), {0, 0, 1}));
}

}  // namespace wh
