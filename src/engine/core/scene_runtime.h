// The lifecycle rules in one place: when Awake, OnEnable and OnDisable run as
// objects are shown and hidden and components are added or toggled.
#pragma once

#include "common/object.h"
#include "common/scene.h"

namespace wh {

class SceneRuntime {
  public:
    static bool Suspended(const SceneObject* o) { return !o->inScene_ || o->scene_->suspend_ > 0; }
    static void ComponentAdded(Component* c);
    static void ActivityChanged(SceneObject* o);
    static void EnabledChanged(Component* c);
    // Awake once, then OnEnable when enabled; the object is active.
    static void Wake(Component* c);
    static void Disable(Component* c);
};

}  // namespace wh
