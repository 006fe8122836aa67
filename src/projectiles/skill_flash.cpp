// SkillFlash: grows and fades a skill effect, then removes it.
#include "projectiles/skill_flash.h"

#include <algorithm>

#include "common/clock.h"
#include "common/render.h"
#include "common/scene.h"

namespace wh {

// Start records the scale and the alphas, and Update computes each frame's look from those records
// and the elapsed share of Duration. Working from the start values rather than the current ones
// keeps growth and fade from compounding.
WH_REGISTER_COMPONENT(SkillFlash);
void SkillFlash::Describe(ClassBuilder& d) {
    using F = SkillFlash;
    d.Field("Duration", &F::Duration)
        .Field("EndScale", &F::EndScale)
        .Field("FadeOut", &F::FadeOut)
        .Field("RemoveWhenDone", &F::RemoveWhenDone)
        .Field("elapsed", &F::elapsed);
}

void SkillFlash::Start() {
    startScale_ = object().localScale();
    startAlpha_.clear();
    for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>(true))
        startAlpha_.push_back(r->material.color.a);
}

void SkillFlash::Update() {
    elapsed += clock().deltaTime();
    // A Duration of 0 or less counts as finished at the first Update.
    const float t = Duration > 0 ? std::clamp(elapsed / Duration, 0.0f, 1.0f) : 1.0f;
    // Halfway, t = 0.5 gives 0.75, so an EndScale of 6 has already reached a factor of 4.75.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);  // ease out
    const Vec3 s{startScale_.x * (1 + (EndScale.x - 1) * grow), startScale_.y * (1 + (EndScale.y - 1) * grow),
                 startScale_.z * (1 + (EndScale.z - 1) * grow)};
    object().SetLocalScale(s);
    if (FadeOut) {
        size_t i = 0;
        for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>(true)) {
            // The index pairs renderers with Start's list by order; any beyond its length keep
            // their alpha.
            if (i < startAlpha_.size()) r->material.color.a = startAlpha_[i] * (1 - t);
            ++i;
        }
    }
    if (t >= 1 && RemoveWhenDone) scene().Destroy(gameObject());
}

}  // namespace wh
