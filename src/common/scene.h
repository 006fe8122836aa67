// A scene: the objects of the world, their components, the finds, removal and
// copies. One scene is loaded at a time (Engine::scene()).
//
//   SceneObject* fox = scene.Instantiate(foxTemplate, {0, 1, 0}, Quat::Identity());
//   scene.Destroy(fox, 5.0f);                 // at the end of the frame, 5 s on
//   for (SceneObject* e : scene.FindObjectsWithTag("Enemy")) ...
//   auto* ui = scene.FindFirst<GameUI>();     // subclasses match
//   SceneObject* name = scene.FindByPath("Canvas/CharacterStatus/Name");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "common/object.h"
#include "common/routine.h"

namespace wh {

// Per-scene state of an engine service (physics world, navmesh, ...), made on
// first use with SceneRuntime::Service<T>(scene) (engine side) and destroyed
// after the scene's objects. The base stays here because the scene owns them.
class SceneService {
  public:
    virtual ~SceneService() = default;
};

// Per-scene state that a game subsystem shares among its components (a
// crowd's path-planning budget, ...): made on first use with
// scene.GameService<T>() and destroyed with the scene. Only types derived from
// this reach game code, so the engine's own services stay engine-side.
class GameSceneService : public SceneService {};

class RemapTable;

class Scene {
  public:
    Scene(Engine* engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int number() const { return number_; }

    // Objects. A new object is active and, with no parent, a root.
    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // A deep copy of `original` (a template or a live object) with its
    // components' described fields; references inside the copied tree point
    // to the copies, all others are kept. The copy is a root unless a parent
    // is given, and is made active (Awake/OnEnable) if its activeSelf says so.
    SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Removal at the end of this frame, or of the frame in which `delay`
    // seconds of scaled time have passed.
    void Destroy(SceneObject* obj, float delay = 0);
    void Destroy(Component* c, float delay = 0);

    // Finds. A pointer a find returns stays good until the next removals
    // (they run after LateUpdate) or the next scene load, whichever comes
    // first: Destroy only queues, so the pointer holds for the rest of the
    // frame step it was found in, and is not kept from one frame to the next.
    // Keep a Ref<T> for anything held across frames; it reads as nullptr once
    // its target is gone.
    //
    // Objects with a tag: only those active in the hierarchy, in the order
    // they were created, served from an index. The list is the index itself:
    // a loop over it that tags, shows, hides or copies tagged objects walks a
    // changing list, so such a loop goes over a copy.
    const std::vector<SceneObject*>& FindObjectsWithTag(const std::string& tag) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    // By path from the scene's roots ("Canvas/CharacterStatus/Name"; a leading
    // '/' is allowed). Finds inactive objects too.
    SceneObject* FindByPath(std::string_view path) const;
    // First root with that name, or any object with that name (depth first).
    SceneObject* FindByName(std::string_view name) const;
    // First component of a class (or subclass) in scene order, on active
    // objects unless asked otherwise. Scene order is the order in which the
    // components joined the scene (a loaded scene joins depth first, copies
    // join as they are made); the finds are served from a per-class index.
    template <typename T>
    T* FindFirst(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    // The scene's instance of a game service (see GameSceneService).
    template <typename S>
    S& GameService();

    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Calls fn for every object in scene order.
    void ForEachObject(const std::function<void(SceneObject*)>& fn) const;
    size_t objectCount() const { return objectCount_; }

    // Templates loaded for this scene ({"template": "FoxCorpse"} in data).
    SceneObject* FindTemplate(const std::string& name) const;

  private:
    // The engine's operations on a scene (the frame loop's passes, removals,
    // loading, the bookkeeping of objects and components) live in
    // SceneRuntime (engine/core/scene_runtime.h).
    friend class SceneObject;
    friend class SceneRuntime;
    SceneObject* NewObject(const std::string& name, SceneObject* parent, bool asTemplate);
    SceneObject* CopyTree(const SceneObject* src, SceneObject* parent, RemapTable& map,
                          std::vector<std::pair<Component*, const Component*>>& comps);
    SceneObject* Copy(const SceneObject* original, SceneObject* parent, const Vec3* position,
                      const Quat* rotation);
    // The component lists of every registered class that is `className` or a subclass of it.
    std::vector<const std::vector<Component*>*> ClassLists(const char* className) const;
    static void SortBySceneOrder(std::vector<Component*>& list);

    Engine* engine_;
    std::string name_;
    int number_ = -1;
    uint64_t lastId_ = 0;
    size_t objectCount_ = 0;
    std::vector<SceneObject*> roots_;
    std::vector<std::unique_ptr<SceneObject>> owned_;  // every live object
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::unordered_map<std::string, SceneObject*> templateByName_;
    std::vector<Component*> components_;  // creation order; null when removed
    std::unordered_map<const ClassDesc*, std::vector<Component*>> byClass_;  // live ones, in order
    std::vector<Ref<Component>> pendingStart_;
    mutable std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;
    struct Removal {
        Ref<SceneObject> obj;
        Ref<Component> comp;
        double due;
    };
    std::vector<Removal> removals_;
    struct RoutineSlot {
        Ref<Component> owner;
        Routine::Handle h;
        double wait;
        std::function<void()> invoke;  // set for Invoke()
    };
    std::vector<RoutineSlot> routines_;
    std::vector<RoutineSlot> newRoutines_;
    bool clearing_ = false;
    int suspend_ = 0;  // > 0: lifecycle calls wait (loading, copying)
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
    std::vector<std::type_index> serviceOrder_;
};

template <typename T>
T* Scene::FindFirst(bool includeInactive) const {
    Component* best = nullptr;
    for (const std::vector<Component*>* list : ClassLists(T::StaticTypeName()))
        for (Component* c : *list) {
            if (best && c->listIndex_ > best->listIndex_) break;  // each list is in scene order
            if (includeInactive || c->gameObject()->activeInHierarchy()) {
                best = c;
                break;
            }
        }
    return best ? dynamic_cast<T*>(best) : nullptr;
}

template <typename S>
S& Scene::GameService() {
    static_assert(std::is_base_of_v<GameSceneService, S>, "a game service derives from GameSceneService");
    auto key = std::type_index(typeid(S));
    auto it = services_.find(key);
    if (it == services_.end()) {
        it = services_.emplace(key, std::make_unique<S>()).first;
        serviceOrder_.push_back(key);
    }
    return static_cast<S&>(*it->second);
}

template <typename T>
std::vector<T*> Scene::FindAll(bool includeInactive) const {
    std::vector<Component*> found;
    for (const std::vector<Component*>* list : ClassLists(T::StaticTypeName()))
        for (Component* c : *list)
            if (includeInactive || c->gameObject()->activeInHierarchy()) found.push_back(c);
    SortBySceneOrder(found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace wh
