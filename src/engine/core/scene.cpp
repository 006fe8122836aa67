// Scene: object creation, copies with reference remap, removal at the end of
// the frame, the tag index, the per-frame component passes and routines.
#include "common/scene.h"

#include <algorithm>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "engine/core/scene_runtime.h"

namespace wh {

Scene::Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
    Clear();
    // Services go last, newest first, after every component has let go of them.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

SceneObject* Scene::NewObject(const std::string& name, SceneObject* parent, bool asTemplate) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, name));
    SceneObject* o = obj.get();
    o->id_ = NextId();
    o->isTemplate_ = asTemplate;
    if (asTemplate) {
        templates_.push_back(std::move(obj));
    } else {
        o->inScene_ = true;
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
    if (o->activeInHierarchy_) OnActiveChanged(o);  // index a tag set later
    return o;
}

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
    if (parent && parent->isTemplate_) return nullptr;
    return NewObject(name, parent, false);
}

SceneObject* Scene::CreateTemplateRoot(const std::string& name) {
    return NewObject(name, nullptr, true);
}

SceneObject* Scene::AdoptTemplate(const std::string& name, SceneObject* root) {
    templateByName_[name] = root;
    return root;
}

SceneObject* Scene::FindTemplate(const std::string& name) const {
    auto it = templateByName_.find(name);
    return it == templateByName_.end() ? nullptr : it->second;
}

SceneObject* Scene::CopyTree(const SceneObject* src, SceneObject* parent, RemapTable& map,
                             std::vector<std::pair<Component*, const Component*>>& comps) {
    bool asTemplate = parent ? parent->isTemplate_ : false;
    SceneObject* o = NewObject(src->name_, parent, asTemplate);
    o->localPosition_ = src->localPosition_;
    o->localRotation_ = src->localRotation_;
    o->localScale_ = src->localScale_;
    o->MarkDirty();
    o->SetTag(src->tag_);
    o->activeSelf_ = src->activeSelf_;
    o->RefreshActive(false);
    map.Add(src, o);
    for (auto& c : src->components_) {
        const ClassDesc& d = c->desc();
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
        SuspendActivation hold(*this);
        root = CopyTree(original, parent, map, comps);
        if (position) root->SetPosition(*position);
        if (rotation) root->SetRotation(*rotation);
        for (auto& [dst, src] : comps)
            for (const FieldDesc& f : dst->desc().fields)
                f.copy(f.address(dst), f.address(const_cast<Component*>(src)), map);
    }
    ActivateTree(root);
    return root;
}

void Scene::ActivateTree(SceneObject* root) {
    if (suspend_ > 0 || !root || root->isTemplate_) return;
    Ref<SceneObject> alive(root);
    if (!root->activeInHierarchy_) return;
    for (size_t i = 0; i < root->components_.size() && alive && root->activeInHierarchy_; ++i)
        SceneRuntime::Wake(root->components_[i].get());
    if (!alive) return;
    std::vector<Ref<SceneObject>> kids(root->children_.begin(), root->children_.end());
    for (auto& k : kids)
        if (k) ActivateTree(k.get());
}

void Scene::ActivateLoaded() {
    std::vector<Ref<SceneObject>> rs(roots_.begin(), roots_.end());
    for (auto& r : rs)
        if (r) ActivateTree(r.get());
}

void Scene::Destroy(SceneObject* obj, float delay) {
    if (!obj || obj->isTemplate_ || obj->scene_ != this) return;
    if (delay <= 0) obj->destroyRequested_ = true;
    removals_.push_back({obj, {}, engine_->clock().time() + std::max(0.0f, delay)});
}

void Scene::Destroy(Component* c, float delay) {
    if (!c || !c->object_ || c->object_->scene_ != this || c->object_->isTemplate_) return;
    if (delay <= 0) c->destroyRequested_ = true;
    removals_.push_back({{}, c, engine_->clock().time() + std::max(0.0f, delay)});
}

bool Scene::ProcessRemovals() {
    bool any = false;
    // Removals can request more removals (OnDestroy); those due now go too.
    for (int round = 0; round < 64 && !removals_.empty(); ++round) {
        float now = engine_->clock().time() + 1e-6f;
        std::vector<Removal> due;
        std::vector<Removal> later;
        for (auto& r : removals_) (r.due <= now ? due : later).push_back(std::move(r));
        removals_ = std::move(later);
        if (due.empty()) break;
        for (auto& r : due) {
            if (SceneObject* o = r.obj.get()) {
                DestroyNow(o);
                any = true;
            } else if (Component* c = r.comp.get()) {
                DestroyComponentNow(c);
                any = true;
            }
        }
    }
    if (any) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
    }
    return any;
}

void Scene::DestroyComponentNow(Component* c) {
    SceneObject* o = c->object_;
    Ref<Component> alive(c);
    c->destroyRequested_ = true;
    if (!clearing_) SceneRuntime::Disable(c);
    if (alive && c->awoken_) c->OnDestroy();
    if (!alive) return;
    StopRoutines(c);
    if (o->inScene_) Unregister(c);
    auto& list = o->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
            auto keep = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
}

void Scene::DestroyNow(SceneObject* o) {
    std::vector<Ref<SceneObject>> tree;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        tree.push_back(x);
        x->destroyRequested_ = true;
        for (auto it = x->children_.rbegin(); it != x->children_.rend(); ++it) stack.push_back(*it);
    }
    // OnDisable for the whole tree, then OnDestroy, then the objects go.
    if (!clearing_)
        for (auto& x : tree)
            if (x && x->activeInHierarchy_)
                for (size_t i = 0; i < x->components_.size(); ++i)
                    SceneRuntime::Disable(x->components_[i].get());
    for (auto& x : tree) {
        if (!x) continue;
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            c->destroyRequested_ = true;
            StopRoutines(c);
            if (c->awoken_) {
                Ref<Component> alive(c);
                c->OnDestroy();
                if (!alive || !x) break;
            }
        }
    }
    for (auto& x : tree) {
        if (!x) continue;
        if (x->activeInHierarchy_ && x->tag_ != "Untagged" && !x->tag_.empty())
            IndexTag(x.get(), false, x->tag_);
        for (auto& c : x->components_) Unregister(c.get());
    }
    if (SceneObject* top = tree.front().get()) {
        if (top->parent_)
            std::erase(top->parent_->children_, top);
        else
            std::erase(roots_, top);
        top->parent_ = nullptr;
    }
    // Children first so no object outlives its parent's removal half-way.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* x = it->get();
        if (!x) continue;
        x->children_.clear();
        size_t idx = x->ownedIndex_;
        if (idx < owned_.size() && owned_[idx].get() == x) {
            std::unique_ptr<SceneObject> dead = std::move(owned_[idx]);
            if (idx + 1 != owned_.size()) {
                owned_[idx] = std::move(owned_.back());
                owned_[idx]->ownedIndex_ = idx;
            }
            owned_.pop_back();
            --objectCount_;
        }
    }
}

void Scene::Clear() {
    clearing_ = true;
    // Disable everything first so OnDisable sees an intact world.
    ForEachObject([](SceneObject* o) {
        if (o->activeInHierarchy_)
            for (size_t i = 0; i < o->components_.size(); ++i) SceneRuntime::Disable(o->components_[i].get());
    });
    while (!roots_.empty()) DestroyNow(roots_.back());
    for (auto& slot : routines_)
        if (slot.h) slot.h.destroy();
    for (auto& slot : newRoutines_)
        if (slot.h) slot.h.destroy();
    routines_.clear();
    newRoutines_.clear();
    removals_.clear();
    pendingStart_.clear();
    components_.clear();
    byClass_.clear();
    tagIndex_.clear();
    templateByName_.clear();
    while (!templates_.empty()) templates_.pop_back();
    clearing_ = false;
}

void Scene::RegisterComponent(Component* c) {
    c->listIndex_ = components_.size();
    components_.push_back(c);
    byClass_[&c->desc()].push_back(c);
}

void Scene::Unregister(Component* c) {
    if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c)
        components_[c->listIndex_] = nullptr;
    auto it = byClass_.find(&c->desc());
    if (it != byClass_.end()) {
        auto& list = it->second;
        auto pos = std::lower_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
            return a->listIndex_ < b->listIndex_;
        });
        if (pos != list.end() && *pos == c)
            list.erase(pos);
        else
            std::erase(list, c);
    }
}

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

void Scene::IndexTag(SceneObject* o, bool add, const std::string& tag) {
    auto& list = tagIndex_[tag];
    auto pos = std::lower_bound(list.begin(), list.end(), o,
                                [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; });
    if (add) {
        if (pos == list.end() || *pos != o) list.insert(pos, o);
    } else if (pos != list.end() && *pos == o) {
        list.erase(pos);
    }
}

void Scene::OnTagChanged(SceneObject* o, const std::string& oldTag) {
    if (!o->activeInHierarchy_) return;
    if (!oldTag.empty() && oldTag != "Untagged") IndexTag(o, false, oldTag);
    if (!o->tag_.empty() && o->tag_ != "Untagged") IndexTag(o, true, o->tag_);
}

void Scene::OnActiveChanged(SceneObject* o) {
    if (o->tag_.empty() || o->tag_ == "Untagged") return;
    IndexTag(o, o->activeInHierarchy_, o->tag_);
}

const std::vector<SceneObject*>& Scene::FindObjectsWithTag(const std::string& tag) const {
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
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* r : roots_)
        if (r->name() == first)
            if (SceneObject* f = r->Find(rest)) return f;
    return nullptr;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    for (SceneObject* r : roots_)
        if (r->name() == name) return r;
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject* o) {
        if (!found && o->name() == name) found = o;
    });
    return found;
}

void Scene::ForEachObject(const std::function<void(SceneObject*)>& fn) const {
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        fn(o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

// ---- per-frame passes -----------------------------------------------------------

void Scene::RunStarts() {
    // Start can add components; those start in this pass too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || c->destroyRequested_) continue;
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r || r->started_; });
}

// Calls `fn` on every started, enabled component of an active object, in scene
// order. Components added during the pass wait for the next one.
template <void (Component::*fn)()>
void Scene::RunPass() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) (c->*fn)();
    }
}

void Scene::RunFixedUpdate() {
    RunPass<&Component::FixedUpdate>();
}
void Scene::RunUpdate() {
    RunPass<&Component::Update>();
}
void Scene::RunLateUpdate() {
    RunPass<&Component::LateUpdate>();
}
void Scene::RunGUI() {
    RunPass<&Component::OnGUI>();
}

// ---- routines --------------------------------------------------------------------

void Scene::AddRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    if (!owner->isActiveAndEnabled() && !owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        return;
    }
    h.resume();  // runs up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    auto& p = h.promise();
    float due = p.waitSeconds < 0 ? -1.0f : engine_->clock().time() + p.waitSeconds;
    newRoutines_.push_back({owner, h, due, {}});
}

void Scene::AddInvoke(Component* owner, float seconds, std::function<void()> fn) {
    newRoutines_.push_back({owner, {}, engine_->clock().time() + std::max(0.0f, seconds), std::move(fn)});
}

void Scene::StopRoutines(Component* owner) {
    auto stop = [owner](RoutineSlot& s) {
        if (s.owner.get() == owner) {
            if (s.h) s.h.destroy();
            s.h = {};
            s.invoke = nullptr;
            s.owner.reset();
        }
    };
    for (auto& s : routines_) stop(s);
    for (auto& s : newRoutines_) stop(s);
}

void Scene::RunRoutines(float) {
    float now = engine_->clock().time() + 1e-5f;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& s = routines_[i];
        Component* owner = s.owner.get();
        if (!owner || owner->destroyRequested_) {
            if (s.h) s.h.destroy();
            s.h = {};
            s.invoke = nullptr;
            s.owner.reset();
            continue;
        }
        if (s.wait >= 0 && s.wait > now) continue;
        if (s.invoke) {
            auto fn = std::move(s.invoke);
            s.invoke = nullptr;
            s.owner.reset();
            fn();
            continue;
        }
        Routine::Handle h = s.h;
        h.resume();
        // `s` may have moved if the routine started others (they go to newRoutines_).
        RoutineSlot& again = routines_[i];
        if (!again.h) continue;  // stopped from inside
        if (h.done()) {
            h.destroy();
            again.h = {};
            again.owner.reset();
            continue;
        }
        auto& p = h.promise();
        again.wait = p.waitSeconds < 0 ? -1.0f : engine_->clock().time() + p.waitSeconds;
        // A "next frame" wait set during this pass resumes next frame.
        if (again.wait < 0) again.wait = -2.0f;
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.owner; });
    for (auto& s : routines_)
        if (s.wait == -2.0f) s.wait = -1.0f;
    for (auto& s : newRoutines_) routines_.push_back(std::move(s));
    newRoutines_.clear();
}

}  // namespace wh
