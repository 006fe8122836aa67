// SceneRuntime: what the engine does to a scene, apart from the scene model
// in scene.cpp. The lifecycle rules (Awake once, then OnEnable and OnDisable
// in pairs) as objects are shown and hidden and components are added or
// toggled, with calls waiting while the scene suspends activation; waking
// what the loader and copies built; removals at the end of the frame and the
// scene's unload; the component lists and the tag index; the frame loop's
// component passes and the routines.
#include "engine/core/scene_runtime.h"

#include <algorithm>

#include "common/engine.h"

namespace wh {

namespace {
// A routine slot's wait for "the next frame" (a wait of 0 seconds or less);
// other waits hold the game time at which the routine resumes.
constexpr double kNextFrame = -1.0;
}  // namespace

// ---- lifecycle rules -------------------------------------------------------------

void SceneRuntime::Wake(Component* c) {
    // Watches c through the callbacks below, since Awake can run code that removes the component.
    Ref<Component> alive(c);
    SceneObject* o = c->object_;
    if (!c->awoken_) {
        // Set before the call so that a nested Wake, for example from Awake toggling its own
        // component, doesn't run Awake twice. Queueing for Start also comes first, so components
        // added inside Awake start after this one.
        c->awoken_ = true;
        o->scene_->pendingStart_.push_back(c);
        c->Awake();
        if (!alive || !o->activeInHierarchy_) return;
    }
    // The flag keeps OnEnable and OnDisable paired: if Awake already led to a nested Wake that
    // called OnEnable, this test fails. A disabled component on an active object gets Awake but no
    // OnEnable.
    if (c->enabled_ && !c->onEnabledCalled_ && !c->destroyRequested_) {
        c->onEnabledCalled_ = true;
        c->OnEnable();
    }
}

// Does nothing unless OnEnable ran without a matching OnDisable, so callers may call it on
// components that never woke or are already disabled.
void SceneRuntime::Disable(Component* c) {
    if (!c->onEnabledCalled_) return;
    c->onEnabledCalled_ = false;
    c->OnDisable();
}

// A component added while suspended or on an inactive object is left asleep; ActivateTree or
// ActivityChanged wakes it later.
void SceneRuntime::ComponentAdded(Component* c) {
    SceneObject* o = c->object_;
    if (Suspended(o) || !o->activeInHierarchy_) return;
    Wake(c);
}

// Handles the object's own components and doesn't descend to children. The component count is read
// again on each step because a callback may add components; one already woken by ComponentAdded
// passes through Wake without a second call.
void SceneRuntime::ActivityChanged(SceneObject* o) {
    if (Suspended(o)) return;
    Ref<SceneObject> alive(o);
    for (size_t i = 0; i < o->components_.size() && alive; ++i) {
        Component* c = o->components_[i].get();
        if (o->activeInHierarchy_) {
            Wake(c);
        } else {
            Disable(c);
            // Hiding the object ends its routines for good, whereas EnabledChanged leaves them
            // running when just the component is disabled.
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

// ---- building (loader, copies) ---------------------------------------------------

SceneObject* SceneRuntime::CreateTemplateRoot(Scene& s, const std::string& name) {
    return s.NewObject(name, nullptr, true);
}

// Registers the name only. A second template with the same name replaces the first in the lookup.
SceneObject* SceneRuntime::AdoptTemplate(Scene& s, const std::string& name, SceneObject* root) {
    s.templateByName_[name] = root;
    return root;
}

std::vector<SceneObject*> SceneRuntime::TemplateObjects(const Scene& s) {
    std::vector<SceneObject*> out;
    out.reserve(s.templates_.size());
    for (auto& t : s.templates_) out.push_back(t.get());
    return out;
}

// Wakes a parent's components before its children's. An inactive object ends the descent, so its
// whole subtree stays asleep until it is shown.
void SceneRuntime::ActivateTree(Scene& s, SceneObject* root) {
    if (s.suspend_ > 0 || !root || root->isTemplate_) return;
    Ref<SceneObject> alive(root);
    if (!root->activeInHierarchy_) return;
    for (size_t i = 0; i < root->components_.size() && alive && root->activeInHierarchy_; ++i)
        Wake(root->components_[i].get());
    if (!alive) return;
    // Copied after the object's own components woke, so children they created are included. The
    // copy holds Refs because waking one child may remove or move its siblings.
    std::vector<Ref<SceneObject>> kids(root->children_.begin(), root->children_.end());
    for (auto& k : kids)
        if (k) ActivateTree(s, k.get());
}

// Has no effect while suspend_ is above zero, because ActivateTree returns at once; the suspension
// must be lifted first.
void SceneRuntime::ActivateLoaded(Scene& s) {
    std::vector<Ref<SceneObject>> rs(s.roots_.begin(), s.roots_.end());
    for (auto& r : rs)
        if (r) ActivateTree(s, r.get());
}

// ---- removals --------------------------------------------------------------------

bool SceneRuntime::ProcessRemovals(Scene& s) {
    bool any = false;
    // Removals can request more removals (OnDestroy); those due now go too.
    for (int round = 0; round < 64 && !s.removals_.empty(); ++round) {
        // The small margin lets a removal due exactly now pass despite rounding: at time 2.0, one
        // due at 2.0 goes and one due at 2.5 moves to later.
        const double now = s.engine_->clock().time() + 1e-6;
        std::vector<Scene::Removal> due;
        std::vector<Scene::Removal> later;
        for (auto& r : s.removals_) (r.due <= now ? due : later).push_back(std::move(r));
        // Put back before anything is destroyed, so requests made by OnDestroy land in the live
        // list and are seen by the next round.
        s.removals_ = std::move(later);
        if (due.empty()) break;
        for (auto& r : due) {
            if (SceneObject* o = r.obj.get()) {
                DestroyNow(s, o);
                any = true;
            } else if (Component* c = r.comp.get()) {
                DestroyComponentNow(s, c);
                any = true;
            }
        }
    }
    if (any) {
        // Unregister leaves null holes so that indexes stay valid during a pass; they are closed
        // here. Erasing keeps the order, so the renumbered indexes still rise through each
        // byClass_ list, which its binary search relies on.
        std::erase(s.components_, nullptr);
        for (size_t i = 0; i < s.components_.size(); ++i) s.components_[i]->listIndex_ = i;
    }
    return any;
}

void SceneRuntime::DestroyComponentNow(Scene& s, Component* c) {
    SceneObject* o = c->object_;
    Ref<Component> alive(c);
    // Set first so that Wake won't call OnEnable again if a callback toggles the component.
    c->destroyRequested_ = true;
    if (!s.clearing_) Disable(c);
    if (alive && c->awoken_) c->OnDestroy();
    if (!alive) return;
    StopRoutines(s, c);
    if (o->inScene_) Unregister(s, c);
    auto& list = o->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
            // Taken out of the list before the erase, so the component's destructor runs once the
            // list no longer holds it.
            auto keep = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
}

void SceneRuntime::DestroyNow(Scene& s, SceneObject* o) {
    std::vector<Ref<SceneObject>> tree;
    // Collects the tree parent first. Children are pushed in reverse so they pop in order: A with
    // children B and C, where B has child D, gives A, B, D, C.
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        tree.push_back(x);
        x->destroyRequested_ = true;
        for (auto it = x->children_.rbegin(); it != x->children_.rend(); ++it) stack.push_back(*it);
    }
    // OnDisable for the whole tree, then OnDestroy, then the objects go.
    if (!s.clearing_)
        for (auto& x : tree)
            if (x && x->activeInHierarchy_)
                for (size_t i = 0; i < x->components_.size(); ++i) Disable(x->components_[i].get());
    for (auto& x : tree) {
        if (!x) continue;
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            c->destroyRequested_ = true;
            StopRoutines(s, c);
            // OnDestroy is kept for components that had Awake; ones that never woke go silently.
            if (c->awoken_) {
                Ref<Component> alive(c);
                c->OnDestroy();
                if (!alive || !x) break;
            }
        }
    }
    for (auto& x : tree) {
        if (!x) continue;
        // Only active objects with a real tag are in the index, the same rule TagChanged and
        // IndexActivity follow.
        if (x->activeInHierarchy_ && x->tag_ != "Untagged" && !x->tag_.empty())
            IndexTag(s, x.get(), false, x->tag_);
        for (auto& c : x->components_) Unregister(s, c.get());
    }
    // Only the top is unlinked from its parent or the root list; the links below it go with the
    // tree.
    if (SceneObject* top = tree.front().get()) {
        if (top->parent_)
            std::erase(top->parent_->children_, top);
        else
            std::erase(s.roots_, top);
        top->parent_ = nullptr;
    }
    // Children first so no object outlives its parent's removal half-way.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* x = it->get();
        if (!x) continue;
        x->children_.clear();
        size_t idx = x->ownedIndex_;
        // Removes from owned_ by moving the last entry into the gap: with 5 objects and idx 1, the
        // one at 4 moves to 1 and gets ownedIndex_ 1. The order of owned_ therefore carries no
        // meaning.
        if (idx < s.owned_.size() && s.owned_[idx].get() == x) {
            std::unique_ptr<SceneObject> dead = std::move(s.owned_[idx]);
            if (idx + 1 != s.owned_.size()) {
                s.owned_[idx] = std::move(s.owned_.back());
                s.owned_[idx]->ownedIndex_ = idx;
            }
            s.owned_.pop_back();
            --s.objectCount_;
        }
    }
}

void SceneRuntime::Clear(Scene& s) {
    // Tells DestroyNow and DestroyComponentNow to skip OnDisable, as the loop below has already
    // sent it.
    s.clearing_ = true;
    // Disable everything first so OnDisable sees an intact world.
    s.ForEachObject([](SceneObject* o) {
        if (o->activeInHierarchy_)
            for (size_t i = 0; i < o->components_.size(); ++i) Disable(o->components_[i].get());
    });
    while (!s.roots_.empty()) DestroyNow(s, s.roots_.back());
    // Clearing the lists wouldn't free suspended coroutines, so handles still held are destroyed
    // by hand. StopRoutines empties the handles it destroys, so none is destroyed twice.
    for (auto& slot : s.routines_)
        if (slot.h) slot.h.destroy();
    for (auto& slot : s.newRoutines_)
        if (slot.h) slot.h.destroy();
    s.routines_.clear();
    s.newRoutines_.clear();
    s.removals_.clear();
    s.pendingStart_.clear();
    s.components_.clear();
    s.byClass_.clear();
    s.tagIndex_.clear();
    s.templateByName_.clear();
    while (!s.templates_.empty()) s.templates_.pop_back();
    s.clearing_ = false;
}

// ---- the component lists ---------------------------------------------------------

void SceneRuntime::RegisterComponent(Scene& s, Component* c) {
    // The new index is the highest so far, so appending keeps the class list sorted by listIndex_.
    c->listIndex_ = s.components_.size();
    s.components_.push_back(c);
    s.byClass_[&c->desc()].push_back(c);
}

void SceneRuntime::Unregister(Scene& s, Component* c) {
    auto& components = s.components_;
    if (c->listIndex_ < components.size() && components[c->listIndex_] == c)
        components[c->listIndex_] = nullptr;
    auto it = s.byClass_.find(&c->desc());
    if (it != s.byClass_.end()) {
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

// ---- tags ------------------------------------------------------------------------

void SceneRuntime::IndexTag(Scene& s, SceneObject* o, bool add, const std::string& tag) {
    // Each tag's list is sorted by id_: adding 9 to 3, 7, 12 puts it before 12. Adding an object
    // twice or removing an absent one changes nothing.
    auto& list = s.tagIndex_[tag];
    auto pos = std::lower_bound(list.begin(), list.end(), o,
                                [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; });
    if (add) {
        if (pos == list.end() || *pos != o) list.insert(pos, o);
    } else if (pos != list.end() && *pos == o) {
        list.erase(pos);
    }
}

// Expects tag_ to hold the new tag already. Inactive objects are skipped, since IndexActivity adds
// them when they are shown.
void SceneRuntime::TagChanged(SceneObject* o, const std::string& oldTag) {
    if (!o->activeInHierarchy_) return;
    if (!oldTag.empty() && oldTag != "Untagged") IndexTag(*o->scene_, o, false, oldTag);
    if (!o->tag_.empty() && o->tag_ != "Untagged") IndexTag(*o->scene_, o, true, o->tag_);
}

void SceneRuntime::IndexActivity(SceneObject* o) {
    if (o->tag_.empty() || o->tag_ == "Untagged") return;
    IndexTag(*o->scene_, o, o->activeInHierarchy_, o->tag_);
}

// ---- per-frame passes ------------------------------------------------------------

void SceneRuntime::RunStarts(Scene& s) {
    // Start can add components; those start in this pass too.
    for (size_t i = 0; i < s.pendingStart_.size(); ++i) {
        Component* c = s.pendingStart_[i].get();
        if (!c || c->started_ || c->destroyRequested_) continue;
        // Stays queued, so a component that is disabled now gets Start in the first pass after it
        // is enabled.
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    std::erase_if(s.pendingStart_, [](const Ref<Component>& r) { return !r || r->started_; });
}

// Calls `fn` on every started, enabled component of an active object, in scene
// order. Components added during the pass wait for the next one.
template <void (Component::*fn)()>
void SceneRuntime::RunPass(Scene& s) {
    // Only the count is fixed; the list is indexed afresh because an update may append to it. It
    // must not shrink during the pass, so ProcessRemovals can't run from inside one.
    const size_t n = s.components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = s.components_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) (c->*fn)();
    }
}

void SceneRuntime::RunFixedUpdate(Scene& s) {
    RunPass<&Component::FixedUpdate>(s);
}
void SceneRuntime::RunUpdate(Scene& s) {
    RunPass<&Component::Update>(s);
}
void SceneRuntime::RunLateUpdate(Scene& s) {
    RunPass<&Component::LateUpdate>(s);
}
void SceneRuntime::RunGUI(Scene& s, const std::function<void()>& beforeEach) {
    const size_t n = s.components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = s.components_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        // Runs just before each OnGUI that is really called, not for skipped components.
        if (beforeEach) beforeEach();
        c->OnGUI();
    }
}

// ---- routines --------------------------------------------------------------------

void SceneRuntime::AddRoutine(Scene& s, Component* owner, Routine r) {
    // The handle is now owned here, so every path below must either destroy it or store it in a
    // slot.
    Routine::Handle h = r.release();
    if (!h) return;
    // A disabled component may still start a routine as long as its object is active.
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
    const double due = p.waitSeconds < 0 ? kNextFrame : s.engine_->clock().time() + p.waitSeconds;
    s.newRoutines_.push_back({owner, h, due, {}});
}

void SceneRuntime::AddInvoke(Scene& s, Component* owner, float seconds, std::function<void()> fn) {
    // Negative delays count as zero. The slot joins the main list at the end of a RunRoutines
    // pass, so even a zero delay waits for a later pass.
    s.newRoutines_.push_back(
        {owner, {}, s.engine_->clock().time() + std::max(0.0, static_cast<double>(seconds)), std::move(fn)});
}

void SceneRuntime::StopRoutines(Scene& s, Component* owner) {
    // Slots are emptied, not erased, because RunRoutines may be looping over them; it drops
    // ownerless slots at its end.
    auto stop = [owner](Scene::RoutineSlot& slot) {
        if (slot.owner.get() == owner) {
            if (slot.h) slot.h.destroy();
            slot.h = {};
            slot.invoke = nullptr;
            slot.owner.reset();
        }
    };
    for (auto& slot : s.routines_) stop(slot);
    for (auto& slot : s.newRoutines_) stop(slot);
}

void SceneRuntime::RunRoutines(Scene& scene) {
    auto& routines = scene.routines_;
    const double now = scene.engine_->clock().time() + 1e-5;
    for (size_t i = 0; i < routines.size(); ++i) {
        Scene::RoutineSlot& s = routines[i];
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
            // The slot is emptied before the call, so a StopRoutines made by fn finds nothing here
            // to clear and the call can't repeat.
            auto fn = std::move(s.invoke);
            s.invoke = nullptr;
            s.owner.reset();
            fn();
            continue;
        }
        Routine::Handle h = s.h;
        h.resume();
        // `s` may have moved if the routine started others (they go to newRoutines_).
        Scene::RoutineSlot& again = routines[i];
        if (!again.h) continue;  // stopped from inside
        if (h.done()) {
            h.destroy();
            again.h = {};
            again.owner.reset();
            continue;
        }
        // The next wait counts from the current time, not the old due time: due at 3.0 but resumed
        // at 3.01, a wait of 1 second ends at 4.01.
        auto& p = h.promise();
        // Each slot is visited once a pass, so a "next frame" wait set here
        // resumes in the next pass.
        again.wait = p.waitSeconds < 0 ? kNextFrame : scene.engine_->clock().time() + p.waitSeconds;
    }
    std::erase_if(routines, [](const Scene::RoutineSlot& s) { return !s.owner; });
    // Merged after the loop, so a routine started during this pass is first resumed by the next
    // one.
    for (auto& s : scene.newRoutines_) routines.push_back(std::move(s));
    scene.newRoutines_.clear();
}

}  // namespace wh
