// The physics world's queries: ray casts (closest and all hits), sphere
// overlaps and a collider's world bounds. Solids are found through Bullet's
// world, triggers through the world's trigger index.
#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

namespace {

// Caps the length of a ray. Only NaN lengths are refused, so an infinite maxDistance is allowed
// and becomes 1e6 here, which keeps the end point finite. Hit fractions are then scaled by this
// capped length, not by maxDistance.
constexpr float kHugeDistance = 1e6f;

// Decides for both ray callbacks, through needsCollision, which objects are tested at all. The
// role is checked before the user pointer is cast, because it points to a BodyState only for
// kRoleBody; a kRoleCollider object carries its collider state there. A body with an empty parts
// list has no solid collider a hit could be traced back to.
bool PassesFilter(const btBroadphaseProxy* proxy, bool includeTriggers) {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() == kRoleBody && static_cast<const BodyState*>(co->getUserPointer())->parts.empty())
        return false;
    if (!includeTriggers && (proxy->m_collisionFilterGroup & kTriggerGroup)) return false;
    return co->getUserIndex() == kRoleBody || co->getUserIndex() == kRoleCollider;
}

// Bullet's closest-hit callback keeps the object, normal and fraction but not which part of a body
// was struck, so this adds the child index that FillHit needs to name the collider.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    bool includeTriggers;
    int childIndex = -1;
    ClosestHit(const btVector3& a, const btVector3& b, bool trig)
        : ClosestRayResultCallback(a, b), includeTriggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesFilter(proxy, includeTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* co = r.m_collisionObject;
        int idx = -1;
        // Only a body is made of several colliders, so only there is the index read; a collider
        // with its own object keeps -1.
        if (co->getUserIndex() == kRoleBody && r.m_localShapeInfo) idx = r.m_localShapeInfo->m_triangleIndex;
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        // Results arrive only when they are no farther than the closest so far, so overwriting
        // keeps the index in step with the object the base class has just stored.
        childIndex = idx;
        return f;
    }
};

// Collects hits without ever lowering m_closestHitFraction. A solid therefore hides nothing behind
// it, and RayTestTriggers, which cuts its bounds test at that fraction, also covers the full ray.
struct AllHits : btCollisionWorld::RayResultCallback {
    struct H {
        const btCollisionObject* co;
        int child;
        float fraction;
        btVector3 normal;
    };
    std::vector<H> hits;
    bool includeTriggers;
    explicit AllHits(bool trig) : includeTriggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassesFilter(proxy, includeTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* co = r.m_collisionObject;
        int idx =
            co->getUserIndex() == kRoleBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Bullet hands some normals over in the object's own space; these are turned by its
        // rotation so that FillHit always gets world-space ones.
        btVector3 n =
            normalInWorld ? r.m_hitNormalLocal : co->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({co, idx, static_cast<float>(r.m_hitFraction), n});
        m_collisionObject = co;
        return m_closestHitFraction;  // keep looking along the whole ray
    }
};

// Expects dir to be unit length, or the point and the distance would disagree. If the object leads
// to no collider, the pointers stay null and the caller must drop the hit.
void FillHit(const btCollisionObject* co, int child, Vec3 origin, Vec3 dir, float dist, const btVector3& n,
             RaycastHit& hit) {
    Collider* c = PhysicsWorld::ColliderOf(co, nullptr, child);
    hit.collider = c;
    hit.object = c ? c->gameObject() : nullptr;
    hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
    hit.distance = dist;
    hit.point = origin + dir * dist;
    hit.normal = FromBt(n).Normalized();
    // A CharacterController counts as solid even with isTrigger set, matching how Attach registers
    // it.
    hit.isTrigger = c && c->isTrigger && !dynamic_cast<CharacterController*>(c);
}

}  // namespace

// Solids are tested first and triggers second with the same callback, so a trigger wins only if it
// is nearer than the solid already found. The hit is reset up front, and should be read only when
// true is returned.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, bool includeTriggers, RaycastHit& hit) {
    hit = RaycastHit{};
    if (!origin.IsFinite() || !dir.IsFinite() || std::isnan(maxDistance)) {
        Log::Warn(Str("physics: ray cast refused: non-finite origin ", origin, " or direction ", dir));
        return false;
    }
    Vec3 d = dir.Normalized();
    // Reached only with finite vectors and a length that is not NaN; a NaN length would slip past
    // this comparison, since NaN <= 0 is false.
    if (d == Vec3::Zero() || maxDistance <= 0) return false;
    SyncForQuery();
    float len = std::min(maxDistance, kHugeDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    ClosestHit cb(from, to, includeTriggers);
    world_->rayTest(from, to, cb);
    if (includeTriggers) RayTestTriggers(from, to, cb);
    if (!cb.hasHit()) return false;
    // The fraction runs along the capped ray: 0.25 of a length of 40 gives a distance of 10.
    FillHit(cb.m_collisionObject, cb.childIndex, origin, d, cb.m_closestHitFraction * len,
            cb.m_hitNormalWorld, hit);
    return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                                 bool includeTriggers) {
    std::vector<RaycastHit> out;
    if (!origin.IsFinite() || !dir.IsFinite() || std::isnan(maxDistance)) {
        Log::Warn(Str("physics: ray cast refused: non-finite origin ", origin, " or direction ", dir));
        return out;
    }
    Vec3 d = dir.Normalized();
    if (d == Vec3::Zero() || maxDistance <= 0) return out;
    SyncForQuery();
    float len = std::min(maxDistance, kHugeDistance);
    AllHits cb(includeTriggers);
    world_->rayTest(ToBt(origin), ToBt(origin + d * len), cb);
    if (includeTriggers) RayTestTriggers(ToBt(origin), ToBt(origin + d * len), cb);
    // Sorting has to come before the duplicate check below, which keeps the first hit it meets for
    // each collider. With hits at 0.2 and 0.6 on one collider, the one at 0.2 stays.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllHits::H& a, const AllHits::H& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit r;
        FillHit(h.co, h.child, origin, d, h.fraction * len, h.normal, r);
        if (!r.collider) continue;
        bool seen = false;
        for (auto& o : out) seen = seen || o.collider == r.collider;
        if (!seen) out.push_back(r);
    }
    return out;
}

// Gathers candidates by bounds, tests them more closely, and returns each collider once in id
// order. A zero radius is a valid query; a negative one finds nothing.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, bool includeTriggers) {
    std::vector<Collider*> out;
    if (!center.IsFinite() || !std::isfinite(radius)) {
        Log::Warn(Str("physics: sphere overlap refused: non-finite centre ", center, " or radius ", radius));
        return out;
    }
    if (radius < 0) return out;
    SyncForQuery();
    // The lower limit gives a zero-radius query a real sphere to test with. The probe that carries
    // it is never added to the world.
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    btVector3 mn = ToBt(center) - btVector3(radius, radius, radius);
    btVector3 mx = ToBt(center) + btVector3(radius, radius, radius);
    CandidateCollector cands;
    broadphase_->aabbTest(mn, mx, cands);
    if (includeTriggers) {
        // Query appends to the list, so this marks where the triggers begin. Only that tail may be
        // cast to CS and filtered by bounds; the solids before it can be bodies, whose user
        // pointer is a different type.
        const size_t solids = cands.found.size();
        triggerGrid_.Query(mn, mx, cands.found);
        auto far = std::remove_if(cands.found.begin() + static_cast<std::ptrdiff_t>(solids),
                                  cands.found.end(), [&](btCollisionObject* co) {
                                      const CS* s = static_cast<const CS*>(co->getUserPointer());
                                      return !TestAabbAgainstAabb2(mn, mx, s->boundsMin, s->boundsMax);
                                  });
        cands.found.erase(far, cands.found.end());
    }
    std::vector<std::pair<uint64_t, Collider*>> found;
    for (btCollisionObject* co : cands.found) {
        if (co->getUserIndex() == kRoleCollider) {
            CS* s = static_cast<CS*>(co->getUserPointer());
            if (!includeTriggers && s->collider->isTrigger && s->kind != ShapeKind::Controller) continue;
            if (s->kind == ShapeKind::Terrain) {
                // Exact enough and far cheaper than testing the heightfield's triangles:
                // the sphere touches the ground if its centre is within r of the surface or below it.
                Vec3 local = center - s->terrainOrigin;
                const Heightfield& hf = s->terrain;
                // Rejects centres more than one radius outside the terrain's edges; size.y is its
                // extent along z. With radius 1, a local x of -0.5 goes on to the height test and
                // -1.5 does not.
                if (local.x < -radius || local.z < -radius || local.x > hf.size.x + radius ||
                    local.z > hf.size.y + radius)
                    continue;
                Vec3 n;
                float h = hf.SampleHeightAndNormal(local.x, local.z, n);
                // The vertical gap times the normal's y is the distance to the plane of the slope.
                // A gap of 2 over a normal with y 0.5 is a distance of 1, so a sphere of radius 1
                // touches. Below the surface the product is negative and passes.
                if ((local.y - h) * n.y <= radius) found.push_back({s->id, s->collider});
                continue;
            }
        } else if (co->getUserIndex() == kRoleBody) {
            if (static_cast<BodyState*>(co->getUserPointer())->parts.empty()) continue;
        } else {
            continue;
        }
        TouchCollector touch(&probe);
        world_->contactPairTest(&probe, co, touch);
        // One body can yield several touched colliders, so each is added under its own id, not the
        // body's.
        for (Collider* c : touch.touched) found.push_back({c->physicsId(), c});
    }
    // Sorting by id puts repeats next to each other, which is why comparing with the last entry is
    // enough, and makes the result follow registration order.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& f : found)
        if (out.empty() || out.back() != f.second) out.push_back(f.second);
    return out;
}

// Triggers are not in Bullet's world, so rayTest cannot find them. This feeds them to the caller's
// callback, which decides whether the nearest or every hit is kept.
void PhysicsWorld::RayTestTriggers(const btVector3& from, const btVector3& to,
                                   btCollisionWorld::RayResultCallback& cb) {
    if (triggers_.empty()) return;
    static thread_local std::vector<btCollisionObject*> cands;
    cands.clear();
    // A ray across more cells than there are triggers tests them all instead.
    const btVector3 d = to - from;
    // Estimates the cells crossed from the travel along x and z. A ray running 3 cells in x and 4
    // in z counts as 9, so with 5 triggers the full list is used instead.
    const float cells = (std::fabs(d.x()) + std::fabs(d.z())) / NeighbourGrid::kCell + 2;
    if (cells > static_cast<float>(triggers_.size())) {
        for (CS* t : triggers_)
            if (t->collisionObject) cands.push_back(t->collisionObject.get());
    } else {
        triggerGrid_.QuerySegment(from, to, cands);
    }
    const btTransform rayFrom(btMatrix3x3::getIdentity(), from), rayTo(btMatrix3x3::getIdentity(), to);
    // The bounds test of a segment against boxes (the slab test), as Bullet's tree does it.
    btVector3 inv(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT, d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                  d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
    // The sign picks which bound the ray enters first on each axis: for d.x = -4 the inverse is
    // -0.25, so it enters at boundsMax. As d is not normalized, the slab distances are fractions
    // of the ray and compare directly with m_closestHitFraction.
    unsigned int sign[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
    for (btCollisionObject* co : cands) {
        const CS* s = static_cast<const CS*>(co->getUserPointer());
        btVector3 bounds[2] = {s->boundsMin, s->boundsMax};
        btScalar lambda = 1;
        // The fraction is read afresh for each trigger, so a closest-hit search skips boxes that
        // start beyond the best hit so far.
        if (!btRayAabb2(from, inv, sign, bounds, lambda, 0, cb.m_closestHitFraction)) continue;
        // This call does not consult needsCollision, so the callers decide on triggers by calling
        // this method only when they want them.
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, co, co->getCollisionShape(), co->getWorldTransform(),
                                        cb);
    }
}

Bounds PhysicsWorld::BoundsOf(const Collider* c) {
    CS* s = StateOf(c);
    // Without a usable shape the result is a zero-size box at the object's position, not an error.
    if (!s || !s->valid || !s->shape) return {c->gameObject()->position(), Vec3::Zero()};
    btVector3 mn, mx;
    // An own collision object already carries the pose (a terrain's would be
    // worked out again from all its heights).
    btTransform t =
        s->collisionObject && !s->body ? s->collisionObject->getWorldTransform() : ColliderTransform(*s);
    s->shape->getAabb(t, mn, mx);
    // Boxes, spheres and capsules report their exact extents (their margin is
    // inside them); meshes and terrains are padded by their small margin.
    Bounds b = Bounds::FromMinMax(FromBt(mn), FromBt(mx));
    return b;
}

}  // namespace wh
