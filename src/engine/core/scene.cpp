// Scene: the scene model's own operations. Objects are made (and template
// roots kept apart from the live tree), copied with their references
// remapped, queued for removal at the end of the frame, and found by tag,
// path, name or class. What the engine does to a scene on top of that (the
// lifecycle calls, the frame loop's passes, removals, routines) is
// SceneRuntime's, in scene_runtime.cpp.
#include "common/scene.h"

#include <algorithm>

#include "common/engine.h"
#include "common/registry.h"
#include "engine/core/scene_runtime.h"

namespace wh {

Scene::Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// SceneRuntime::Clear has to run first, while services_ is still full, because components may hold
// on to services until they are gone.
Scene::~Scene() {
    SceneRuntime::Clear(*this);
    // Services go last, newest first, after every component has let go of them.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

// Makes the object and files it in one of two pools. A template goes to templates_ and gets no
// place in owned_, roots_ or objectCount_, which keeps it out of walks that start at the roots.
// The pool owns the object; parent and child links are plain pointers.
SceneObject* Scene::NewObject(const std::string& name, SceneObject* parent, bool asTemplate) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, name));
    SceneObject* o = obj.get();
    o->id_ = ++lastId_;
    o->isTemplate_ = asTemplate;
    if (asTemplate) {
        templates_.push_back(std::move(obj));
    } else {
        o->inScene_ = true;
        // Taken before the push so that it equals the object's slot: with three objects owned, the
        // new one gets 3.
        o->ownedIndex_ = owned_.size();
        owned_.push_back(std::move(obj));
        ++objectCount_;
    }
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else if (!asTemplate)
        roots_.push_back(o);
    o->RefreshActive(false);
    if (o->activeInHierarchy_) SceneRuntime::IndexActivity(o);  // index a tag set later
    return o;
}

// Refuses a template as parent with null, since the live object would otherwise hang in a tree the
// scene's walks never reach.
SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
    if (parent && parent->isTemplate_) return nullptr;
    return NewObject(name, parent, false);
}

SceneObject* Scene::FindTemplate(const std::string& name) const {
    auto it = templateByName_.find(name);
    return it == templateByName_.end() ? nullptr : it->second;
}

// Copies the tree parent first, but leaves component fields alone: a field may point at an object
// further down that has no copy yet. Each pair is noted in `comps` for Copy to finish once `map`
// is complete.
SceneObject* Scene::CopyTree(const SceneObject* src, SceneObject* parent, RemapTable& map,
                             std::vector<std::pair<Component*, const Component*>>& comps) {
    // The new parent decides the kind, not the source: a template copied to no parent becomes a
    // live root.
    bool asTemplate = parent ? parent->isTemplate_ : false;
    SceneObject* o = NewObject(src->name_, parent, asTemplate);
    o->localPosition_ = src->localPosition_;
    o->localRotation_ = src->localRotation_;
    o->localScale_ = src->localScale_;
    o->MarkDirty();
    o->SetTag(src->tag_);
    o->activeSelf_ = src->activeSelf_;
    // NewObject worked out the active state before activeSelf_ was copied, so it is worked out
    // again.
    o->RefreshActive(false);
    map.Add(src, o);
    for (auto& c : src->components_) {
        const ClassDesc& d = c->desc();
        // A class without a create function is left out of the copy, and out of `map` too.
        if (!d.create) continue;
        Component* copy = o->AddComponentInstance(d.create());
        copy->enabled_ = c->enabled_;
        map.Add(c.get(), copy);
        comps.push_back({copy, c.get()});
    }
    for (SceneObject* ch : src->children_) CopyTree(ch, o, map, comps);
    return o;
}

SceneObject* Scene::Instantiate(const SceneObject* original, SceneObject* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

SceneObject* Scene::Instantiate(const SceneObject* original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    return Copy(original, parent, &position, &rotation);
}

SceneObject* Scene::Copy(const SceneObject* original, SceneObject* parent, const Vec3* position,
                         const Quat* rotation) {
    if (!original) return nullptr;
    RemapTable map;
    std::vector<std::pair<Component*, const Component*>> comps;
    SceneObject* root;
    {
        // Fields are copied (and remapped) before anything in the copy wakes.
        SceneRuntime::SuspendActivation hold(*this);
        root = CopyTree(original, parent, map, comps);
        if (position) root->SetPosition(*position);
        if (rotation) root->SetRotation(*rotation);
        // By now `map` holds the whole tree, so a reference to a later sibling finds its copy as
        // well as one to a parent.
        for (auto& [dst, src] : comps)
            for (const FieldDesc& f : dst->desc().fields)
                f.copy(f.address(dst), f.address(const_cast<Component*>(src)), map);
    }
    // Comes after the block so that the hold has ended and the fields are in place.
    SceneRuntime::ActivateTree(*this, root);
    return root;
}

// Only queues the removal; null, templates and objects of another scene are ignored. At time 10 a
// delay of 2 falls due at 12, and a delay of -3 at 10. Just the undelayed request sets the flag at
// once.
void Scene::Destroy(SceneObject* obj, float delay) {
    if (!obj || obj->isTemplate_ || obj->scene_ != this) return;
    if (delay <= 0) obj->destroyRequested_ = true;
    removals_.push_back({obj, {}, engine_->clock().time() + std::max(0.0, static_cast<double>(delay))});
}

void Scene::Destroy(Component* c, float delay) {
    if (!c || !c->object_ || c->object_->scene_ != this || c->object_->isTemplate_) return;
    if (delay <= 0) c->destroyRequested_ = true;
    removals_.push_back({{}, c, engine_->clock().time() + std::max(0.0, static_cast<double>(delay))});
}

// Derived classes match too, so one name can give several lists. These are pointers to the scene's
// own lists, not copies, and joining them does not give scene order; SortBySceneOrder does that.
std::vector<const std::vector<Component*>*> Scene::ClassLists(const char* className) const {
    std::vector<const std::vector<Component*>*> out;
    for (auto& [desc, list] : byClass_)
        if (!list.empty() && desc->IsA(className)) out.push_back(&list);
    return out;
}

void Scene::SortBySceneOrder(std::vector<Component*>& list) {
    std::sort(list.begin(), list.end(),
              [](const Component* a, const Component* b) { return a->listIndex_ < b->listIndex_; });
}

// ---- tags ------------------------------------------------------------------------

const std::vector<SceneObject*>& Scene::FindObjectsWithTag(const std::string& tag) const {
    // Lets an unknown tag return a reference that stays valid.
    static const std::vector<SceneObject*> none;
    auto it = tagIndex_.find(tag);
    return it == tagIndex_.end() ? none : it->second;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    const auto& l = FindObjectsWithTag(tag);
    return l.empty() ? nullptr : l.front();
}

// ---- finds -----------------------------------------------------------------------

SceneObject* Scene::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Without the npos test, slash + 1 would wrap to 0 and "A" would be looked up again inside A.
    // "A/B/C" splits into "A" and "B/C".
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Roots may share a name, so a root that lacks the rest of the path does not end the search.
    for (SceneObject* r : roots_)
        if (r->name() == first)
            if (SceneObject* f = r->Find(rest)) return f;
    return nullptr;
}

// A root wins over a nested object of the same name, even one that comes earlier in the tree. The
// walk cannot stop early, so `found` keeps the first match.
SceneObject* Scene::FindByName(std::string_view name) const {
    for (SceneObject* r : roots_)
        if (r->name() == name) return r;
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject* o) {
        if (!found && o->name() == name) found = o;
    });
    return found;
}

// Visits parents before children, inactive objects included, with its own stack instead of
// recursion. Pushing in reverse keeps list order: roots A and B, with C and D under A, give A, C,
// D, B. `fn` must not free objects, since the stack holds plain pointers; Destroy is fine because
// it only queues.
void Scene::ForEachObject(const std::function<void(SceneObject*)>& fn) const {
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        fn(o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace wh
