// The scene model: SceneObject (name, tag, active flag, transform with
// hierarchy, components) and Component (the base of every behaviour).
//
// Lifecycle of a component, each an empty virtual to override:
//   Awake       once, when created on an active object (or on first activation)
//   OnEnable    when it becomes enabled and its object active in the hierarchy
//   Start       once, before its first Update (and before its first FixedUpdate)
//   FixedUpdate every physics step (0.02 s of scaled time)
//   Update      every frame
//   LateUpdate  every frame after animation
//   OnGUI       in the immediate-mode GUI pass
//   OnTrigger*  physics volumes entered, occupied (every step) and left
//   OnControllerColliderHit  its character controller touched a collider
//   OnAnimatorMove           the state machine moved the object this frame
//   OnDisable   when it stops being enabled and active
//   OnDestroy   when it is removed (at the end of the frame of the request)
// Only enabled components on objects active in the hierarchy are called.
//
// Declare a component with WH_COMPONENT(Class, Base) in the class body and
// WH_REGISTER_COMPONENT(Class) plus Class::Describe in its .cpp; Describe lists
// the fields (code name, type, default from the constructor) and the
// operations that scene data may bind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/handle.h"
#include "common/math.h"

namespace wh {

class Component;
class Scene;
class Engine;
struct FrameClock;
class ClassBuilder;
struct ClassDesc;
class Collider;
struct ControllerColliderHit;
class Routine;

class SceneObject final : public Object {
  public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Show (true) or hide (false). Enables and disables the components of the
    // subtree whose activity changes.
    void SetActive(bool active);

    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }
    // Removal was requested (it takes effect at the end of the frame).
    bool isBeingDestroyed() const { return destroyRequested_; }
    uint64_t id() const { return id_; }

    // Transform. World values are derived from the parent chain and cached.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 forward() const { return rotation().Forward(); }
    Vec3 up() const { return rotation().Up(); }
    Vec3 right() const { return rotation().Right(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Quat::Inverse(rotation()) * d; }
    void Translate(Vec3 d, bool worldSpace = false);
    // Rotates by Euler angles in local space (or world space).
    void Rotate(Vec3 eulerDeg, bool worldSpace = false);
    void RotateAround(Vec3 point, Vec3 axis, float deg);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    // Increases whenever the world transform of this object may have changed
    // (its own change or an ancestor's); lets engine services resync cheaply.
    uint64_t transformVersion() const;

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
    void SetParent(SceneObject* p, bool worldPositionStays = true);
    SceneObject* root();
    bool IsChildOf(const SceneObject* ancestor) const;
    // Finds a descendant by a relative path of names ("Body/Head").
    SceneObject* Find(std::string_view path) const;
    // The path from the scene root ("Canvas/CharacterStatus/Name").
    std::string Path() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // On this object or a descendant, depth first; inactive ones only if asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // By registered type name; nullptr when the type is unknown.
    Component* AddComponent(const std::string& typeName);
    Component* AddComponentInstance(std::unique_ptr<Component> c);

  private:
    friend class Scene;
    friend class SceneRuntime;
    SceneObject(Scene* scene, std::string name);
    void MarkDirty();
    void UpdateWorld() const;
    void RefreshActive(bool notify);

    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyRequested_ = false;
    bool inScene_ = false;  // registered with the scene (not a template)
    uint64_t id_ = 0;
    size_t ownedIndex_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable bool worldDirty_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::One();
    mutable uint64_t version_ = 1;
};

class Component : public Object {
  public:
    Component();
    ~Component() override;

    SceneObject& object() const { return *object_; }
    SceneObject* gameObject() const { return object_; }
    Scene& scene() const;
    Engine& engine() const;
    const FrameClock& clock() const;
    const std::string& tag() const;
    Vec3 position() const { return object_->position(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

    template <typename T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }

    // The class description (fields and operations) of the dynamic type.
    virtual const ClassDesc& desc() const = 0;
    const std::string& typeName() const;

    // Routines: a coroutine member function that waits with
    // `co_await WaitSeconds{n}` (scaled game time) or `co_await NextFrame{}`.
    // A routine stops when its component is removed or its object is hidden.
    void StartRoutine(Routine r);
    void StopAllRoutines();
    // Calls fn after `seconds` of scaled game time, unless this component is
    // removed first.
    void Invoke(float seconds, std::function<void()> fn);

    // Lifecycle (see the top of this file).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
    virtual void OnAnimatorMove() {}
    virtual void OnDestroy() {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

  private:
    friend class SceneObject;
    friend class Scene;
    friend class SceneRuntime;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
    size_t listIndex_ = 0;
};

// ---- templates -------------------------------------------------------------

template <typename T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* c : children_)
        if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (SceneObject* c : children_)
        for (T* t : c->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentInstance(std::move(c));
    return raw;
}

}  // namespace wh

#define WH_COMPONENT(Class, Base)                 \
  public:                                         \
    using BaseClass = Base;                       \
    static const char* StaticTypeName() {         \
        return #Class;                            \
    }                                             \
    const ::wh::ClassDesc& desc() const override; \
    static void Describe(::wh::ClassBuilder& d);
