// SceneObject and Component: transforms, hierarchy, activity and the
// component list. Lifecycle calls go through SceneRuntime so that the rules
// (awake once, enable/disable pairs, suspended activation while loading or
// copying) live in one place.
#include "common/object.h"

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "engine/core/scene_runtime.h"

namespace wh {

// ---- SceneObject -------------------------------------------------------------

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go first, in reverse order of adding.
    while (!components_.empty()) components_.pop_back();
}

// The old tag is copied before tag_ is overwritten, because TagChanged runs with the new tag
// already in place and could not read the old one from the object. Setting the same tag again
// sends no notice.
void SceneObject::SetTag(const std::string& t) {
    if (t == tag_) return;
    std::string old = tag_;
    tag_ = t;
    if (inScene_) SceneRuntime::TagChanged(this, old);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(true);
}

// activeInHierarchy_ caches the answer to three questions: not a template, active itself, and
// under an active parent or none. If the cached value stays the same the walk stops, since
// children depend on this object only through it. Switching on a child whose parent is off
// therefore changes activeSelf_ alone and notifies nobody.
void SceneObject::RefreshActive(bool notify) {
    bool now = !isTemplate_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (inScene_) SceneRuntime::IndexActivity(this);
    if (notify) SceneRuntime::ActivityChanged(this);
    // Children follow their parent because each reads the parent's fresh activeInHierarchy_.
    // Indexing with size() read on each pass keeps the loop valid if a notice leads to a child
    // being added and the vector reallocates.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(notify);
}

// World values are only marked stale here; UpdateWorld works them out when asked. The walk does
// not stop at objects that are already dirty, so version_ moves on for the whole subtree with each
// change.
void SceneObject::MarkDirty() {
    worldDirty_ = true;
    ++version_;
    for (SceneObject* c : children_) c->MarkDirty();
}

uint64_t SceneObject::transformVersion() const {
    return version_;
}

void SceneObject::UpdateWorld() const {
    if (!worldDirty_) return;
    // The parent is brought up to date first, up to the nearest clean ancestor. With an unrotated
    // parent at (10, 0, 0) and scale 2, a local position of (1, 0, 0) becomes (12, 0, 0).
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vec3::Scale(parent_->worldScale_, localScale_);
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Vec3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void SceneObject::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}
void SceneObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 SceneObject::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat SceneObject::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 SceneObject::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void SceneObject::SetPosition(Vec3 p) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void SceneObject::SetRotation(Quat q) {
    // Solves parent rotation * local = q for the local rotation, so the inverse has to stand on
    // the left.
    localRotation_ = parent_ ? (Quat::Inverse(parent_->rotation()) * q).Normalized() : q.Normalized();
    MarkDirty();
}

void SceneObject::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 SceneObject::TransformPoint(Vec3 p) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vec3::Scale(worldScale_, p);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 p) const {
    UpdateWorld();
    Vec3 local = Quat::Inverse(worldRotation_) * (p - worldPosition_);
    // An axis scaled to zero cannot be undone, so its local coordinate becomes 0 instead of an
    // infinity or NaN.
    auto div = [](float a, float s) { return std::fabs(s) > 1e-12f ? a / s : 0.0f; };
    return {div(local.x, worldScale_.x), div(local.y, worldScale_.y), div(local.z, worldScale_.z)};
}

void SceneObject::Translate(Vec3 d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}

// A turn about world axes multiplies on the left of the world rotation, one about the object's own
// axes on the right of the local rotation. Swapping the sides would swap the two meanings.
void SceneObject::Rotate(Vec3 eulerDeg, bool worldSpace) {
    Quat r = Quat::Euler(eulerDeg);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void SceneObject::RotateAround(Vec3 point, Vec3 axis, float deg) {
    Quat r = Quat::AngleAxis(deg, axis);
    // The offset from the point is turned first, then the object itself by the same rotation, so
    // it keeps the same side towards the point.
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void SceneObject::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

void SceneObject::SetParent(SceneObject* p, bool worldPositionStays) {
    if (p == parent_ || p == this) return;
    // A ring in the hierarchy would make root(), Path() and MarkDirty() run without end.
    if (p && p->IsChildOf(this)) {
        Log::Warn(Str("cannot parent '", name_, "' under its own descendant '", p->name_, "'"));
        return;
    }
    // The world values are read before the links change, while they still follow from the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    // A parentless object stands in the scene's roots_ only while inScene_ is set, so there is
    // nothing to erase otherwise.
    if (parent_ || inScene_) std::erase(siblings, this);
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    else if (inScene_)
        scene_->roots_.push_back(this);
    if (worldPositionStays) {
        worldDirty_ = true;
        SetPosition(wp);
        SetRotation(wr);
        if (p) {
            Vec3 ps = p->lossyScale();
            // Scale is restored axis by axis: world scale 6 under a parent of scale 2 becomes
            // local 3. Where the parent's scale is about 0, the world value is kept as the local
            // one.
            auto div = [](float a, float s) { return std::fabs(s) > 1e-12f ? a / s : a; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    MarkDirty();
    RefreshActive(!isTemplate_);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsChildOf(const SceneObject* a) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == a) return true;
    return false;
}

// Walks the path from this object. Empty parts and "." are skipped, so a leading slash has no
// effect and an empty path returns the object itself; ".." above a root gives null. Among children
// of the same name the first one wins, with no return to try the others.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Component* SceneObject::AddComponent(const std::string& typeName) {
    const ClassDesc* d = ComponentRegistry::Get().Find(typeName);
    if (!d || !d->create) return nullptr;
    return AddComponentInstance(d->create());
}

Component* SceneObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // The component is owned by the object and, in a scene, registered before ComponentAdded runs,
    // so that call finds it in both places.
    if (inScene_) SceneRuntime::RegisterComponent(*scene_, raw);
    SceneRuntime::ComponentAdded(raw);
    return raw;
}

// ---- Component -----------------------------------------------------------------

Component::Component() = default;
Component::~Component() = default;

Scene& Component::scene() const {
    return *object_->scene();
}
Engine& Component::engine() const {
    return object_->scene()->engine();
}
const FrameClock& Component::clock() const {
    return engine().clock();
}
const std::string& Component::tag() const {
    return object_->tag();
}
const std::string& Component::typeName() const {
    return desc().name;
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    SceneRuntime::EnabledChanged(this);
}

void Component::StartRoutine(Routine r) {
    // Without an object or a scene there is nothing to run the routine, and it is dropped
    // silently.
    if (!object_ || !object_->scene()) return;
    SceneRuntime::AddRoutine(scene(), this, std::move(r));
}
void Component::StopAllRoutines() {
    if (object_ && object_->scene()) SceneRuntime::StopRoutines(scene(), this);
}
void Component::Invoke(float seconds, std::function<void()> fn) {
    if (object_ && object_->scene()) SceneRuntime::AddInvoke(scene(), this, seconds, std::move(fn));
}

}  // namespace wh
