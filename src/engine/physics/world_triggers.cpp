// The physics world's trigger pairs: which triggers overlap what after each
// step, and the enter, stay and exit callbacks on both sides, in pair order;
// and the trigger index the pass finds other triggers in.
#include <algorithm>

#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

namespace physics_detail {

btScalar TouchCollector::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                         int index0, const btCollisionObjectWrapper* w1, int, int index1) {
    // Bullet also reports points where the shapes are near but still apart; those have a positive
    // distance. Exactly zero counts as touching.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may hand the pair over in either order.
    bool second = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* w = second ? w1 : w0;
    int index = second ? index1 : index0;
    // A compound body holds several colliders, so the shape and index of the touched part are
    // passed along with the object.
    Collider* c = PhysicsWorld::ColliderOf(w->getCollisionObject(), w->getCollisionShape(), index);
    // One collider can yield several contact points, but is listed once.
    if (c && std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
    return 0;
}

namespace {

// The colliders of `other` that the probe's shape touches, by the exact tests
// for simple shapes; false (and nothing added) when a shape pair needs Bullet.
bool TouchesSimply(const btCollisionObject* probe, const btCollisionObject* other,
                   std::vector<Collider*>& out) {
    const btCollisionShape* ps = probe->getCollisionShape();
    const btTransform& pt = probe->getWorldTransform();
    // The role says what the user pointer refers to: a collider's own state here, a body's state
    // below. It has to be checked before the cast.
    if (other->getUserIndex() == kRoleCollider) {
        Overlap o = SimpleOverlap(ps, pt, other->getCollisionShape(), other->getWorldTransform());
        if (o == Overlap::Unknown) return false;
        if (o == Overlap::Yes)
            out.push_back(static_cast<const ColliderState*>(other->getUserPointer())->collider);
        return true;
    }
    const auto* b = static_cast<const BodyState*>(other->getUserPointer());
    // Children are walked only when the body's shape is its own compound; anything else is left to
    // Bullet.
    if (!b->compound || other->getCollisionShape() != b->compound.get()) return false;
    const btCompoundShape* compound = b->compound.get();
    // Remembers where this call's results begin, so that they can be withdrawn.
    const size_t start = out.size();
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        Overlap o = SimpleOverlap(ps, pt, child, other->getWorldTransform() * compound->getChildTransform(i));
        // A touched child without a user pointer cannot be traced to its collider, so that case
        // goes to Bullet as well.
        if (o == Overlap::Unknown || (o == Overlap::Yes && !child->getUserPointer())) {
            // The caller then runs contactPairTest into the same list, so a half-finished answer
            // must not stay in it.
            out.resize(start);
            return false;
        }
        if (o == Overlap::No) continue;
        Collider* c = static_cast<const ColliderState*>(child->getUserPointer())->collider;
        // Two children may belong to one collider; only this call's part of the list is searched.
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), c) == out.end())
            out.push_back(c);
    }
    return true;
}

}  // namespace

}  // namespace physics_detail

// Has to run whenever a trigger's transform changes: UpdateTriggers searches and compares with the
// bounds stored here, not with the current pose.
void PhysicsWorld::PlaceTrigger(CS& s) {
    btCollisionObject* co = s.collisionObject.get();
    if (!co) return;
    s.shape->getAabb(co->getWorldTransform(), s.boundsMin, s.boundsMax);
    triggerGrid_.Place(co, s.boundsMin, s.boundsMax, s.grid);
}

// Collects this step's touching pairs, merges them with the last step's to find what began, went
// on or ended, stores the new list, and only then makes the callbacks, since those may change the
// world.
void PhysicsWorld::UpdateTriggers() {
    std::vector<Pair> next;
    next.reserve(pairs_.size());
    // Kept between calls so that its memory is reused; it is cleared for each trigger.
    static thread_local std::vector<btCollisionObject*> cands;
    for (CS* t : triggers_) {
        if (!t->collisionObject || !t->collider->isActiveAndEnabled()) continue;
        const btVector3 mn = t->boundsMin, mx = t->boundsMax;
        // What may touch it: solids from the neighbour grid, the terrains, and
        // (when it meets them) other triggers from the trigger index.
        cands.clear();
        grid_.Query(mn, mx, cands);
        for (CS* terrain : terrains_)
            if (terrain->collisionObject) cands.push_back(terrain->collisionObject.get());
        if (t->collider->meetsTriggers) triggerGrid_.Query(mn, mx, cands);
        // A trigger with a body counts as moving. Two colliders that both stand still are not
        // paired.
        bool triggerMoves = t->body != nullptr;
        for (btCollisionObject* co : cands) {
            if (co == t->collisionObject.get()) continue;
            bool otherMoves = co->getUserIndex() == kRoleBody;
            if (co->getUserIndex() == kRoleCollider) {
                CS* os = static_cast<CS*>(co->getUserPointer());
                otherMoves = os->kind == ShapeKind::Controller || os->body != nullptr;
                if (os->object == t->object) continue;
                // Two triggers: counted once, from the lower id, and only when both meet triggers.
                const bool otherTrigger = !os->inWorld;
                // With triggers 3 and 7, the pair is taken while visiting 3 and skipped while
                // visiting 7. That t itself meets triggers is already settled, as the trigger
                // index is not searched otherwise.
                if (otherTrigger && (os->id < t->id || !os->collider->meetsTriggers)) continue;
                if (!triggerMoves && !otherMoves) continue;
                // A trigger is kept out of Bullet's world and has no proxy to read, so its own
                // stored bounds are used.
                const btVector3& omn = otherTrigger ? os->boundsMin : co->getBroadphaseHandle()->m_aabbMin;
                const btVector3& omx = otherTrigger ? os->boundsMax : co->getBroadphaseHandle()->m_aabbMax;
                if (!TestAabbAgainstAabb2(mn, mx, omn, omx)) continue;
            } else if (co->getUserIndex() == kRoleBody) {
                auto* b = static_cast<BS*>(co->getUserPointer());
                // A body outside Bullet's world has no broadphase proxy, so this test must come
                // before the proxy is read.
                if (b->object == t->object || !b->inWorld) continue;
                const btBroadphaseProxy* bp = co->getBroadphaseHandle();
                if (!TestAabbAgainstAabb2(mn, mx, bp->m_aabbMin, bp->m_aabbMax)) continue;
            } else {
                continue;
            }
            TouchCollector touch(t->collisionObject.get());
            // The exact tests come first, and Bullet's general contact test runs only for pairs
            // they cannot decide.
            if (!TouchesSimply(t->collisionObject.get(), co, touch.touched))
                world_->contactPairTest(t->collisionObject.get(), co, touch);
            for (Collider* oc : touch.touched) {
                if (!oc->isActiveAndEnabled()) continue;
                Pair p;
                p.trigger = t->collider;
                p.other = oc;
                p.a = t->id;
                p.b = oc->physicsId();
                next.push_back(std::move(p));
            }
        }
    }
    // Sorting is needed three times over: unique drops only neighbours, the merge below walks both
    // lists in order, and the lookup before each callback is a binary search.
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end(),
                           [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
               next.end());

    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Ref<Collider> trigger, other;
        uint64_t a, b;
        Phase phase;
    };
    std::vector<Event> events;
    size_t i = 0, j = 0;
    // Both lists are sorted, so one pass compares them. If pairs_ holds (1,4) and (2,5), both
    // entered, and next holds (1,4) and (3,6), then (1,4) stays, (2,5) exits and (3,6) enters.
    while (i < pairs_.size() || j < next.size()) {
        if (j >= next.size() || (i < pairs_.size() && pairs_[i] < next[j])) {
            // A pair whose enter was never delivered ends silently, so exits always match an
            // enter.
            if (pairs_[i].entered)
                events.push_back({pairs_[i].trigger, pairs_[i].other, pairs_[i].a, pairs_[i].b, Phase::Exit});
            ++i;
        } else if (i >= pairs_.size() || next[j] < pairs_[i]) {
            events.push_back({next[j].trigger, next[j].other, next[j].a, next[j].b, Phase::Enter});
            ++j;
        } else {
            // If the enter was not delivered last time, the pair gets Enter again and not Stay.
            next[j].entered = pairs_[i].entered;
            events.push_back({next[j].trigger, next[j].other, next[j].a, next[j].b,
                              next[j].entered ? Phase::Stay : Phase::Enter});
            ++i;
            ++j;
        }
    }
    // Must come before the callbacks: ExitPairsOf may be called from one of them and has to find
    // the current pairs.
    pairs_ = std::move(next);
    // Exits first, then enters and stays, each in pair order.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        // The sort is stable, so pair order survives within each of the two groups.
        return (x.phase == Phase::Exit ? 0 : 1) < (y.phase == Phase::Exit ? 0 : 1);
    });
    for (auto& e : events) {
        // Tested for each event, because a callback may start the unloading.
        if (unloading_) return;
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        if (!t || !o) continue;
        if (e.phase != Phase::Exit) {
            // Still current (a callback may have removed one side meanwhile)?
            Pair key;
            key.a = e.a;
            key.b = e.b;
            // Looked up afresh for each event, since an earlier callback may have removed pairs
            // and left old iterators invalid.
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
            if (it == pairs_.end() || it->a != e.a || it->b != e.b) continue;
            // Set before the callbacks, so that if one of them removes a collider, ExitPairsOf
            // sees the pair as entered and sends the exit.
            it->entered = true;
        }
        SceneObject* to = t->gameObject();
        SceneObject* oo = o->gameObject();
        Ref<Collider> tr(t), orf(o);
        auto call = [&](Component& c, Collider& other) {
            if (e.phase == Phase::Enter)
                c.OnTriggerEnter(other);
            else if (e.phase == Phase::Stay)
                c.OnTriggerStay(other);
            else
                c.OnTriggerExit(other);
        };
        // The trigger's object hears first, then the other one. The far collider is fetched again
        // for each component, because the component before it may have destroyed that collider.
        ForEachLiveComponentOf(to, [&](Component& c) {
            if (Collider* x = orf.get()) call(c, *x);
        });
        ForEachLiveComponentOf(oo, [&](Component& c) {
            if (Collider* x = tr.get()) call(c, *x);
        });
    }
}

// Ends the pairs of one collider at once, without waiting for the next step, and tells the sides
// that remain.
void PhysicsWorld::ExitPairsOf(Collider* c) {
    if (unloading_) {
        // While unloading nobody is told. Pairs with an end that is already gone are dropped along
        // with those of c.
        std::erase_if(
            pairs_, [&](const Pair& p) { return p.trigger == c || p.other == c || !p.trigger || !p.other; });
        return;
    }
    // The pairs are copied out and erased before any callback runs, because a callback may come
    // back here and change pairs_ during the loop.
    std::vector<Pair> gone;
    for (auto& p : pairs_)
        if (p.trigger == c || p.other == c) gone.push_back(p);
    std::erase_if(pairs_, [&](const Pair& p) { return p.trigger == c || p.other == c; });
    for (auto& p : gone) {
        // An object that never heard of the enter is not told of the exit.
        if (!p.entered) continue;
        Collider* t = p.trigger.get();
        Collider* o = p.other.get();
        if (!t || !o) continue;
        Ref<Collider> tr(t), orf(o);
        // An object on its way out is not told: only the side that stays hears of it.
        SceneObject* to = t->gameObject();
        SceneObject* oo = o->gameObject();
        if (!to->isBeingDestroyed())
            ForEachLiveComponentOf(to, [&](Component& comp) {
                if (Collider* x = orf.get()) comp.OnTriggerExit(*x);
            });
        if (!oo->isBeingDestroyed())
            ForEachLiveComponentOf(oo, [&](Component& comp) {
                if (Collider* x = tr.get()) comp.OnTriggerExit(*x);
            });
    }
}

}  // namespace wh
