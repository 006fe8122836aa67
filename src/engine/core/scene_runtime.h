// The engine's operations on a scene, kept out of the game-facing scene.h:
// the lifecycle rules in one place (when Awake, OnEnable and OnDisable run as
// objects are shown and hidden and components are added or toggled), the
// per-frame passes of the frame loop, removals, what the loader and copies
// need, and the bookkeeping objects and components report to their scene.
//
//   {
//       SceneRuntime::SuspendActivation hold(scene);   // as the loader builds
//       ... create objects, set fields ...
//   }
//   SceneRuntime::ActivateTree(scene, root);          // Awake/OnEnable now
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "common/object.h"
#include "common/routine.h"
#include "common/scene.h"

namespace wh {

class SceneRuntime {
  public:
    // ---- lifecycle rules -------------------------------------------------------
    static bool Suspended(const SceneObject* o) { return !o->inScene_ || o->scene_->suspend_ > 0; }
    static void ComponentAdded(Component* c);
    static void ActivityChanged(SceneObject* o);
    static void EnabledChanged(Component* c);
    // Awake once, then OnEnable when enabled; the object is active.
    static void Wake(Component* c);
    static void Disable(Component* c);

    // ---- building (loader, copies) ---------------------------------------------
    // While alive, new objects and components of the scene are built without
    // lifecycle calls; ActivateTree then wakes them.
    class SuspendActivation {
      public:
        explicit SuspendActivation(Scene& s) : s_(s) { ++s_.suspend_; }
        ~SuspendActivation() { --s_.suspend_; }
        SuspendActivation(const SuspendActivation&) = delete;
        SuspendActivation& operator=(const SuspendActivation&) = delete;

      private:
        Scene& s_;
    };
    // Awake/OnEnable for an object tree built under SuspendActivation.
    static void ActivateTree(Scene& s, SceneObject* root);
    // Awakens every active object of a freshly loaded scene.
    static void ActivateLoaded(Scene& s);
    static SceneObject* CreateTemplateRoot(Scene& s, const std::string& name);
    static SceneObject* AdoptTemplate(Scene& s, const std::string& name, SceneObject* root);
    // Every template object of the scene (roots and the objects under them),
    // in the order they were made: what copies made later will carry.
    static std::vector<SceneObject*> TemplateObjects(const Scene& s);
    static void SetNumber(Scene& s, int number) { s.number_ = number; }

    // ---- per-scene service state -------------------------------------------------
    // The scene's state of service S, made on first use (with the scene when
    // S's constructor takes a Scene&).
    template <typename S>
    static S& Service(Scene& s);
    // The state of service S if it was made; null otherwise.
    template <typename S>
    static S* FindService(const Scene& s);

    // ---- the frame loop's passes -----------------------------------------------
    static void RunStarts(Scene& s);
    static void RunFixedUpdate(Scene& s);
    static void RunUpdate(Scene& s);
    static void RunLateUpdate(Scene& s);
    // `beforeEach` runs before every component's OnGUI (the GUI state reset).
    static void RunGUI(Scene& s, const std::function<void()>& beforeEach = {});
    static void RunRoutines(Scene& s);
    // Performs removals that are due; returns true if anything was removed.
    static bool ProcessRemovals(Scene& s);
    // Removes everything (scene unload): OnDisable/OnDestroy for all.
    static void Clear(Scene& s);

    // ---- bookkeeping reported by SceneObject and Component -----------------------
    static void TagChanged(SceneObject* o, const std::string& oldTag);
    // The tag index follows an object shown or hidden.
    static void IndexActivity(SceneObject* o);
    static void RegisterComponent(Scene& s, Component* c);
    static void AddRoutine(Scene& s, Component* owner, Routine r);
    static void StopRoutines(Scene& s, Component* owner);
    static void AddInvoke(Scene& s, Component* owner, float seconds, std::function<void()> fn);

  private:
    template <void (Component::*fn)()>
    static void RunPass(Scene& s);
    static void DestroyNow(Scene& s, SceneObject* o);
    static void DestroyComponentNow(Scene& s, Component* c);
    static void Unregister(Scene& s, Component* c);
    static void IndexTag(Scene& s, SceneObject* o, bool add, const std::string& tag);
};

template <typename S>
S& SceneRuntime::Service(Scene& s) {
    auto key = std::type_index(typeid(S));
    auto it = s.services_.find(key);
    if (it == s.services_.end()) {
        std::unique_ptr<SceneService> made;
        if constexpr (std::is_constructible_v<S, Scene&>) {
            made = std::make_unique<S>(s);
        } else {
            made = std::make_unique<S>();
        }
        it = s.services_.emplace(key, std::move(made)).first;
        s.serviceOrder_.push_back(key);
    }
    return static_cast<S&>(*it->second);
}

template <typename S>
S* SceneRuntime::FindService(const Scene& s) {
    auto it = s.services_.find(std::type_index(typeid(S)));
    return it == s.services_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace wh
