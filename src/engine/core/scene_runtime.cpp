// SceneRuntime: the lifecycle rules (Awake once, then OnEnable and OnDisable
// in pairs) applied as objects are shown and hidden and components are added
// or toggled; calls wait while the scene suspends activation.
#include "engine/core/scene_runtime.h"

namespace wh {

void SceneRuntime::Wake(Component* c) {
    Ref<Component> alive(c);
    SceneObject* o = c->object_;
    if (!c->awoken_) {
        c->awoken_ = true;
        o->scene_->pendingStart_.push_back(c);
        c->Awake();
        if (!alive || !o->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->onEnabledCalled_ && !c->destroyRequested_) {
        c->onEnabledCalled_ = true;
        c->OnEnable();
    }
}

void SceneRuntime::Disable(Component* c) {
    if (!c->onEnabledCalled_) return;
    c->onEnabledCalled_ = false;
    c->OnDisable();
}

void SceneRuntime::ComponentAdded(Component* c) {
    SceneObject* o = c->object_;
    if (Suspended(o) || !o->activeInHierarchy_) return;
    Wake(c);
}

void SceneRuntime::ActivityChanged(SceneObject* o) {
    if (Suspended(o)) return;
    Ref<SceneObject> alive(o);
    for (size_t i = 0; i < o->components_.size() && alive; ++i) {
        Component* c = o->components_[i].get();
        if (o->activeInHierarchy_) {
            Wake(c);
        } else {
            Disable(c);
            StopRoutines(*o->scene_, c);
        }
        if (o->activeInHierarchy_ != alive->activeInHierarchy_) break;
    }
}

void SceneRuntime::EnabledChanged(Component* c) {
    SceneObject* o = c->object_;
    if (!o || Suspended(o) || !o->activeInHierarchy_) return;
    if (c->enabled_) {
        Wake(c);
    } else {
        Disable(c);
    }
}

}  // namespace wh
