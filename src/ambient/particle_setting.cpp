// ParticleSetting: an effect's placement and its light's fade.
#include "ambient/particle_setting.h"

#include "ambient/randomrotation.h"
#include "common/clock.h"
#include "common/render.h"

namespace wh {

// Places the effect once in Start, then runs the light's fade in Update, scaled by frame time.
WH_REGISTER_COMPONENT(ParticleSetting);
void ParticleSetting::Describe(ClassBuilder& d) {
    using F = ParticleSetting;
    d.Field("LightIntensityMult", &F::LightIntensityMult)
        .Field("RandomRotation", &F::RandomRotation)
        .Field("PositionOffset", &F::PositionOffset);
}

void ParticleSetting::Start() {
    object().SetPosition(object().position() + PositionOffset);
    if (RandomRotation) ScrambleRotation(object());
}

void ParticleSetting::Update() {
    Light* light = GetComponent<Light>();
    if (!light) return;
    light->SetIntensity(light->intensity() + LightIntensityMult * clock().deltaTime());
    // The exact test works because the light holds its intensity at 0: with 0.1 left, -5 per
    // second over 0.05 s reads back 0, not -0.15.
    if (light->intensity() == 0) light->SetIntensity(light->range);
}

}  // namespace wh
