// ReducedEffects: the effects setting's switch on the objects it names.
#include "ambient/reduced_effects.h"

#include "common/settings.h"

namespace wh {

WH_REGISTER_COMPONENT(ReducedEffects);

void ReducedEffects::Describe(ClassBuilder& d) {
    d.Field("Hide", &ReducedEffects::Hide);
}

void ReducedEffects::Start() {
    Update();
}

void ReducedEffects::Update() {
    const Settings* s = Settings::Of(engine());
    const int show = s && s->reducedEffects() ? 0 : 1;
    if (show == shown_) return;
    // Nothing is switched on that the scene did not have on: the first pass
    // only hides.
    if (show == 1 && shown_ == -1) {
        shown_ = show;
        return;
    }
    for (const Ref<SceneObject>& o : Hide)
        if (SceneObject* p = o.get()) p->SetActive(show == 1);
    shown_ = show;
}

}  // namespace wh
