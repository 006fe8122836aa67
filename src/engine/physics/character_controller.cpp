// CharacterController: our capsule mover (collide-and-slide on Bullet convex
// sweeps). A move runs three passes, as character movers usually do:
//   Lift     up by the step offset (and any upward part of the move),
//   Slide    the horizontal part along what it meets (walls and slopes
//            steeper than the slope limit count as vertical walls),
//   Descend  back down by the lift plus the downward part; a controller that
//            was grounded also snaps down to ground within the step offset.
// Terrains are not swept: the ground under the capsule is computed exactly
// from the heightfield, which keeps the common case (a herd walking on open
// ground) to a few samples. Characters are solid to each other and keep
// their personalSpace on top of the two radii, so the bodies drawn around
// the upright capsules (longer than they are wide) do not sink into each
// other either. Ground steeper than the slope limit is never
// stood on: a capsule that ends a move on it slides down it, and one that walks
// into it goes along it. Sweeps go only against the objects the broadphase
// reports near the move, and a short recovery pass pushes the capsule out of
// anything that moved into it.
#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

WH_REGISTER_COMPONENT(CharacterController);

void CharacterController::Describe(ClassBuilder& d) {
    d.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("slopeSlideSpeed", &CharacterController::slopeSlideSpeed)
        .Field("personalSpace", &CharacterController::personalSpace)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

CharacterController::CharacterController() = default;

namespace {

constexpr float kContactOffset = 0.002f;  // gap kept after a sweep hit
constexpr int kSlideIterations = 4;
constexpr float kMaxSpace = 0.5f;  // the most room a character keeps (personalSpace is clamped)

// The room a controller keeps from other characters, beyond the radii.
inline float PersonalSpace(const CharacterController& c) {
    return std::isfinite(c.personalSpace) ? std::clamp(c.personalSpace, 0.0f, kMaxSpace) : 0.0f;
}

}  // namespace

void physics_detail::UpdateCapsule(ColliderState& s) {
    auto* cc = static_cast<const CharacterController*>(s.collider);
    s.capsule.centre = FromBt(s.collisionObject->getWorldTransform().getOrigin());
    s.capsule.radius = cc->radius;
    s.capsule.reach = cc->radius + PersonalSpace(*cc);
    s.capsule.half = std::max(cc->height * 0.5f - cc->radius, 0.0f);
}

namespace {

struct Hit {
    bool hit = false;
    float distance = 0;  // along the sweep
    Vec3 normal;
    Vec3 point;
    Collider* collider = nullptr;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    btVector3 dir;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A touch we are moving away from does not stop the move.
        if (n.dot(dir) >= -1e-6f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
            object = r.m_hitCollisionObject;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        }
        return m_closestHitFraction;
    }
};

// What a move needs of one object near it, gathered once per move into one
// flat list: its exact bounds and, for another character, its upright capsule
// (the common neighbour in a herd, met by exact closed-form tests). Every
// sweep and recovery pass of the move reads this list only, instead of
// following each neighbour's collision object, state and component again.
struct Near {
    btVector3 mn, mx;
    btCollisionObject* co;
    ColliderState* state;  // the other character's collider state; null for anything else
    Vec3 centre;           // capsule centre
    float reach;           // its radius plus the room it keeps
    float half;            // its centre to the centre of its bottom sphere
};

// A ray from o along unit d, up to maxT, against an upright capsule (centre c,
// radius R, half segment h: the Minkowski sum of two upright capsules).
// Gives the entry distance and the outward normal there. A start inside
// counts as no hit: recovery separates overlapping capsules.
bool RayUprightCapsule(Vec3 o, Vec3 d, float maxT, Vec3 c, float R, float h, float& tOut, Vec3& nOut) {
    Vec3 m = o - c;
    auto inside = [&](Vec3 q) {
        float y = std::clamp(q.y, -h, h);
        return q.x * q.x + (q.y - y) * (q.y - y) + q.z * q.z < R * R - 1e-6f;
    };
    if (inside(m)) return false;
    float best = maxT;
    bool hit = false;
    // The side: an infinite cylinder around the y axis, kept where |y| <= h.
    float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        float b = m.x * d.x + m.z * d.z;
        float cc = m.x * m.x + m.z * m.z - R * R;
        float disc = b * b - a * cc;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            if (t >= 0 && t <= best && std::fabs(m.y + d.y * t) <= h) {
                best = t;
                hit = true;
                Vec3 q = m + d * t;
                nOut = Vec3(q.x, 0, q.z) / R;
            }
        }
    }
    // The caps: spheres at the segment's ends.
    for (float e : {-h, h}) {
        Vec3 s = m - Vec3(0, e, 0);
        float b = Vec3::Dot(s, d);
        float cc = s.SqrLength() - R * R;
        float disc = b * b - cc;
        if (disc < 0) continue;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > best) continue;
        Vec3 q = s + d * t;
        // Only the cap's outer half; the side covers the rest.
        if ((e > 0 && q.y < 0) || (e < 0 && q.y > 0)) continue;
        best = t;
        hit = true;
        nOut = q / R;
    }
    if (hit) tOut = best;
    return hit;
}

// Where one attempt at a move stands: the capsule centre, the sides touched,
// the ground it ended on and how much of the step lift it made.
struct Attempt {
    Vec3 p;
    CollisionFlags flags = CollisionFlags::None;
    Vec3 groundNormal = Vec3::Up();
    float groundPointY = -Physics::kInfinity;
    float lifted = 0;
};

struct Mover {
    PhysicsWorld& world;
    ColliderState& self;
    CharacterController& cc;
    const std::vector<Near>& nearby;
    float halfSegment;  // centre to the centre of the bottom sphere
    float radius;
    float cosSlope;
    float step;   // the step offset, never below 0
    float skin;   // the skin width, never below 0
    float space;  // the room kept from other characters, beyond the radii
    std::vector<Hit> touched;

    // Sweeps the capsule from p by d against the nearby objects.
    Hit Sweep(Vec3 p, Vec3 d) {
        Hit h;
        float len = d.Length();
        if (len < 1e-7f || nearby.empty()) return h;
        auto* shape = static_cast<const btConvexShape*>(self.shape.get());
        btTransform from(btQuaternion::getIdentity(), ToBt(p)), to(btQuaternion::getIdentity(), ToBt(p + d));
        const Vec3 dir = d / len;
        SweepCallback cb;
        cb.dir = ToBt(dir);
        // The bounds this sweep passes through: most neighbours lie outside
        // them. Other characters are met sooner, by the room both keep.
        const float ex = radius + 0.01f, ey = halfSegment + radius + 0.01f;
        const btVector3 room(space + world.maxPersonalSpace, 0, space + world.maxPersonalSpace);
        btVector3 smin(std::min(p.x, p.x + d.x) - ex, std::min(p.y, p.y + d.y) - ey,
                       std::min(p.z, p.z + d.z) - ex);
        btVector3 smax(std::max(p.x, p.x + d.x) + ex, std::max(p.y, p.y + d.y) + ey,
                       std::max(p.z, p.z + d.z) + ex);
        float best = len;
        const btVector3 cmin = smin - room, cmax = smax + room;
        for (const Near& n : nearby) {
            if (n.state) {
                if (!TestAabbAgainstAabb2(cmin, cmax, n.mn, n.mx)) continue;
                // Two upright capsules: exact and cheap, the common meeting in a herd.
                float t;
                Vec3 nrm;
                const float R = radius + space + n.reach;
                if (RayUprightCapsule(p, dir, best, n.centre, R, halfSegment + n.half, t, nrm) &&
                    Vec3::Dot(nrm, dir) < -1e-6f) {
                    best = t;
                    h.hit = true;
                    h.distance = t;
                    h.normal = nrm;
                    Vec3 at = p + dir * t;
                    h.point = at - nrm * (radius + space);
                    h.collider = n.state->collider;
                }
                continue;
            }
            if (!TestAabbAgainstAabb2(smin, smax, n.mn, n.mx)) continue;
            btCollisionWorld::objectQuerySingle(shape, from, to, n.co, n.co->getCollisionShape(),
                                                n.co->getWorldTransform(), cb, 0.0f);
        }
        if (cb.object && cb.m_closestHitFraction * len < best) {
            h.hit = true;
            h.distance = static_cast<float>(cb.m_closestHitFraction) * len;
            h.normal = FromBt(cb.normal).Normalized();
            h.point = FromBt(cb.point);
            h.collider = PhysicsWorld::ColliderOf(cb.object, nullptr, cb.child);
        }
        return h;
    }

    // The capsule centre height at which its bottom rests on the terrains at p
    // (xz); false when no terrain lies under p.
    bool Ground(Vec3 p, float& centreY, Vec3& normal, Collider*& which) const {
        // A move asks again where it already asked (a slide's end is where the
        // descent starts); the answer depends on x and z only.
        if (memo.valid && memo.x == p.x && memo.z == p.z) {
            if (memo.any) {
                centreY = memo.y;
                normal = memo.normal;
                which = memo.which;
            }
            return memo.any;
        }
        bool any = GroundNow(p, centreY, normal, which);
        memo = {true, any, p.x, p.z, any ? centreY : 0.0f, any ? normal : Vec3::Up(), any ? which : nullptr};
        return any;
    }
    struct GroundMemo {
        bool valid = false, any = false;
        float x = 0, z = 0, y = 0;
        Vec3 normal;
        Collider* which = nullptr;
    };
    mutable GroundMemo memo;

    bool GroundNow(Vec3 p, float& centreY, Vec3& normal, Collider*& which) const {
        bool any = false;
        for (ColliderState* t : world.terrains()) {
            const Heightfield& hf = t->terrain;
            Vec3 local = p - t->terrainOrigin;
            if (local.x < 0 || local.z < 0 || local.x > hf.size.x || local.z > hf.size.y) continue;
            // The bottom sphere touches the local plane of the triangle under its contact point.
            Vec3 n;
            hf.SampleHeightAndNormal(local.x, local.z, n);
            float qx = local.x - n.x * radius, qz = local.z - n.z * radius;
            Vec3 n2;
            float h = hf.SampleHeightAndNormal(qx, qz, n2);
            float y = t->terrainOrigin.y + h + n2.y * radius + halfSegment;
            if (!any || y > centreY) {
                centreY = y;
                normal = n2;
                which = t->collider;
                any = true;
            }
        }
        return any;
    }

    void Touch(const Hit& h) {
        if (!h.collider) return;
        for (auto& t : touched)
            if (t.collider == h.collider) return;
        touched.push_back(h);
    }

    bool Walkable(Vec3 n) const { return n.y >= cosSlope - 1e-4f; }

    // A sweep that ends on an edge reports the rounded contact's normal; the
    // faces just either side of the contact tell whether the ground there is
    // walkable (a ledge's top is, a steep slope is not).
    Vec3 SurfaceNormal(const Hit& h, Vec3 centre) const {
        if (Walkable(h.normal)) return h.normal;
        Vec3 in = Vec3(centre.x - h.point.x, 0, centre.z - h.point.z).Normalized();
        for (float side : {1.0f, -1.0f}) {
            Vec3 from = h.point + in * (0.02f * side) + Vec3(0, 0.05f, 0);
            Vec3 to = from - Vec3(0, 0.15f, 0);
            // Against what lies near the move (every solid but the terrains,
            // which the move's box was widened for) and the terrains.
            const btVector3 a = ToBt(from), b = ToBt(to);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            const btTransform ta(btMatrix3x3::getIdentity(), a), tb(btMatrix3x3::getIdentity(), b);
            const btVector3 rmn(from.x, to.y, from.z), rmx(from.x, from.y, from.z);
            for (const Near& n : nearby) {
                if (!TestAabbAgainstAabb2(rmn, rmx, n.mn, n.mx)) continue;
                btCollisionWorld::rayTestSingle(ta, tb, n.co, n.co->getCollisionShape(),
                                                n.co->getWorldTransform(), cb);
            }
            for (ColliderState* t : world.terrains()) {
                btCollisionObject* co = t->collisionObject.get();
                if (!co || !co->getBroadphaseHandle()) continue;
                const btBroadphaseProxy* bp = co->getBroadphaseHandle();
                if (!TestAabbAgainstAabb2(rmn, rmx, bp->m_aabbMin, bp->m_aabbMax)) continue;
                btCollisionWorld::rayTestSingle(ta, tb, co, co->getCollisionShape(), co->getWorldTransform(),
                                                cb);
            }
            if (cb.hasHit()) {
                Vec3 n = FromBt(cb.m_hitNormalWorld).Normalized();
                if (Walkable(n)) return n;
            }
        }
        return h.normal;
    }

    CollisionFlags FlagFor(const Hit& h, Vec3 centre) const {
        if (h.point.y <= centre.y - halfSegment + 1e-3f) return CollisionFlags::Below;
        if (h.point.y >= centre.y + halfSegment - 1e-3f) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    }

    // Pushes the capsule out of anything it overlaps (something moved into it).
    Vec3 Recover(Vec3 p) {
        if (nearby.empty()) return p;
        btCollisionObject* me = self.collisionObject.get();
        for (int iter = 0; iter < 4; ++iter) {
            me->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
            struct Deepest : btCollisionWorld::ContactResultCallback {
                const btCollisionObject* me;
                Vec3 push;
                bool any = false;
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                         const btCollisionObjectWrapper*, int, int) override {
                    float d = cp.getDistance();
                    if (d >= -1e-3f) return 0;
                    // The normal points from B to A; flip it when we are B.
                    Vec3 n = FromBt(cp.m_normalWorldOnB);
                    if (w0->getCollisionObject() != me) n = -n;
                    Vec3 v = n * (-d);
                    if (v.SqrLength() > push.SqrLength()) push = v;
                    any = true;
                    return 0;
                }
            } cb;
            cb.me = me;
            Vec3 total;
            bool moved = false;
            const float ex = radius + space + world.maxPersonalSpace + 1e-3f,
                        ey = halfSegment + radius + 1e-3f;
            btVector3 mn(p.x - ex, p.y - ey, p.z - ex), mx(p.x + ex, p.y + ey, p.z + ex);
            for (const Near& n : nearby) {
                if (!TestAabbAgainstAabb2(mn, mx, n.mn, n.mx)) continue;
                if (n.state) {
                    // Upright capsules overlap where their axes come closer than the radii.
                    float R = radius + space + n.reach, H = halfSegment + n.half;
                    Vec3 q = p - n.centre;
                    q.y -= std::clamp(q.y, -H, H);
                    float dist = q.Length();
                    if (dist < R - 1e-3f) {
                        Vec3 nrm = dist > 1e-5f ? q / dist : Vec3(1, 0, 0);
                        total += nrm * (R - dist);
                        moved = true;
                    }
                    continue;
                }
                cb.any = false;
                cb.push = Vec3::Zero();
                world.world()->contactPairTest(me, n.co, cb);
                if (cb.any) {
                    total += cb.push;
                    moved = true;
                }
            }
            if (!moved) break;
            p += total + total.Normalized() * kContactOffset;
        }
        return p;
    }

    // Out of anything it overlaps, then back on top of a terrain it sank into.
    Vec3 Settle(Vec3 p) {
        p = Recover(p);
        float gy = 0;
        Vec3 gn;
        Collider* gc = nullptr;
        if (Ground(p, gy, gn, gc) && p.y < gy) p.y = gy;  // below the terrain: back on top
        return p;
    }

    // Up: the step lift and the upward part of the move.
    void Lift(Attempt& a, float lift, float up) {
        if (lift + up > 0) {
            Vec3 d(0, lift + up, 0);
            Hit h = Sweep(a.p, d);
            float moved = h.hit ? std::max(h.distance - kContactOffset, 0.0f) : lift + up;
            if (h.hit) {
                Touch(h);
                if (up > 0 && moved < lift + up) a.flags = a.flags | CollisionFlags::Above;
            }
            a.p.y += moved;
            a.lifted = std::min(moved, lift);
        }
    }

    // Side: collide and slide the horizontal part along what it meets; `feet`
    // is the height of the capsule's bottom before the move.
    void Slide(Attempt& a, Vec3 horizontal, float feet) {
        Vec3& p = a.p;
        const float lifted = a.lifted;
        const float r = radius, halfSeg = halfSegment;
        Vec3 remaining = horizontal;
        const Vec3 wanted = horizontal.Normalized();
        for (int iter = 0; iter < kSlideIterations && remaining.SqrLength() > 1e-12f; ++iter) {
            Hit h = Sweep(p, remaining);
            float len = remaining.Length();
            float moved = h.hit ? std::max(h.distance - kContactOffset, 0.0f) : len;
            Vec3 next = p + remaining * (moved / len);
            // Terrain under the new spot: climb walkable ground, stop at steep ground.
            float gy = 0;
            Vec3 gn;
            Collider* gc = nullptr;
            if (Ground(next, gy, gn, gc) && next.y < gy - 1e-4f) {
                if (Walkable(gn) || gy - p.y <= lifted + 1e-3f) {
                    next.y = gy;
                } else {
                    // Find how far it gets before the ground is too high, then slide along it.
                    float lo = 0, hi = moved / len;
                    for (int k = 0; k < 6; ++k) {
                        float mid = (lo + hi) * 0.5f;
                        Vec3 q = p + remaining * mid;
                        float y2 = 0;
                        Vec3 n2;
                        Collider* c2;
                        if (Ground(q, y2, n2, c2) && q.y < y2 - 1e-4f && !(gy - p.y <= lifted))
                            hi = mid;
                        else
                            lo = mid;
                    }
                    next = p + remaining * lo;
                    Hit th;
                    th.hit = true;
                    th.collider = gc;
                    th.normal = gn;
                    th.point = next - gn * r - Vec3(0, halfSeg, 0);
                    Touch(th);
                    a.flags = a.flags | CollisionFlags::Sides;
                    Vec3 wall = Vec3(gn.x, 0, gn.z).Normalized();
                    p = next;
                    remaining = remaining * (1.0f - lo);
                    const float pushed = remaining.Length();
                    remaining = remaining - wall * Vec3::Dot(remaining, wall);
                    remaining.y = 0;
                    // Walked into a hillside too steep to climb, the animal
                    // goes along it at half the push at least, instead of
                    // standing stuck against it (head on: to its right).
                    const float along = remaining.Length();
                    if (along < pushed * 0.5f) {
                        Vec3 side = along > pushed * 1e-3f ? remaining / along : Vec3(-wall.z, 0, wall.x);
                        remaining = side * (pushed * 0.5f);
                    }
                    if (Vec3::Dot(remaining, wanted) < -1e-6f || remaining.SqrLength() < 1e-12f) break;
                    continue;
                }
            }
            p = next;
            if (!h.hit) break;
            Touch(h);
            a.flags = a.flags | FlagFor(h, p);
            Vec3 n = h.normal;
            // Walls stay vertical: steep faces, ceilings, and edges above the step
            // height (a ledge's rounded contact must not lift the capsule onto it).
            bool aboveStep = h.point.y > feet + step + 1e-3f;
            if (!Walkable(n) || n.y < 0 || aboveStep) n = Vec3(n.x, 0, n.z).Normalized();
            if (n == Vec3::Zero()) break;
            remaining = remaining * (1.0f - moved / len);
            remaining = remaining - n * Vec3::Dot(remaining, n);
            if (Vec3::Dot(remaining, wanted) <= 1e-6f) break;  // the slide turned against the wanted way
        }
    }

    // Down: back down by the lift and the downward part, snapping to ground
    // within `snap` below that; grounded when the ground lies within the skin.
    void Descend(Attempt& a, float down, float snap) {
        Vec3& p = a.p;
        const float r = radius, halfSeg = halfSegment;
        float need = a.lifted + down;
        float reach = need + snap + skin;
        Hit h = Sweep(p, Vec3(0, -reach, 0));
        float best = h.hit ? std::max(h.distance - kContactOffset, 0.0f) : reach + 1;
        Vec3 bestNormal = h.hit ? SurfaceNormal(h, p) : h.normal;
        Hit ground = h;
        float gy = 0;
        Vec3 gn;
        Collider* gc = nullptr;
        if (Ground(p, gy, gn, gc)) {
            float dist = std::max(p.y - gy, 0.0f);
            if (dist <= reach && dist < best) {
                best = dist;
                bestNormal = gn;
                ground.hit = true;
                ground.collider = gc;
                ground.normal = gn;
                ground.point = Vec3(p.x, gy - halfSeg - r * gn.y, p.z);
            }
        }
        if (ground.hit && best <= reach) {
            // Grounded when the ground lies within the move (plus the snap) and the skin.
            float moveBy = std::min(best, need + snap);
            p.y -= moveBy;
            Touch(ground);
            if (best - moveBy <= skin + 1e-4f) {
                a.flags = a.flags | CollisionFlags::Below;
                a.groundNormal = bestNormal;
                a.groundPointY = ground.point.y;
            }
        } else {
            p.y -= need;
        }
    }

    // Landed on steep ground, or on a ledge higher than the step offset.
    bool LandedBadly(const Attempt& a, float feet) const {
        return HasFlag(a.flags, CollisionFlags::Below) &&
               (!Walkable(a.groundNormal) || a.groundPointY > feet + step + 1e-3f);
    }
};

// Everything solid whose exact bounds meet the box, the controller's own object aside.
void GatherNearby(PhysicsWorld& world, const btCollisionObject* me, Vec3 mn, Vec3 mx,
                  std::vector<Near>& nearby) {
    static thread_local std::vector<btCollisionObject*> cells;
    cells.clear();
    world.neighbours().Query(ToBt(mn), ToBt(mx), cells);
    const btVector3 qmn = ToBt(mn), qmx = ToBt(mx);
    for (btCollisionObject* co : cells) {
        if (co == me) continue;
        Near n;
        n.co = co;
        n.state = nullptr;
        if (co->getUserIndex() == kRoleCollider &&
            static_cast<const ColliderState*>(co->getUserPointer())->kind == ShapeKind::Controller) {
            auto* other = static_cast<ColliderState*>(co->getUserPointer());
            // An upright capsule's exact bounds, from its record.
            const ColliderState::Capsule& c = other->capsule;
            const btVector3 centre = ToBt(c.centre), e(c.radius, c.half + c.radius, c.radius);
            n.mn = centre - e;
            n.mx = centre + e;
            if (!TestAabbAgainstAabb2(qmn, qmx, n.mn, n.mx)) continue;
            n.state = other;
            n.centre = c.centre;
            n.reach = c.reach;
            n.half = c.half;
        } else {
            const btBroadphaseProxy* bp = co->getBroadphaseHandle();
            n.mn = bp->m_aabbMin;
            n.mx = bp->m_aabbMax;
            if (!TestAabbAgainstAabb2(qmn, qmx, n.mn, n.mx)) continue;
        }
        nearby.push_back(n);
    }
}

// OnControllerColliderHit on the controller's object for each collider the move touched.
void RaiseHits(CharacterController& cc, SceneObject* o, const std::vector<Hit>& touched, Vec3 motion) {
    if (touched.empty()) return;
    Ref<CharacterController> self(&cc);
    float len = motion.Length();
    Vec3 dir = motion / len;
    for (const Hit& h : touched) {
        if (!self || !h.collider) break;
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = h.collider;
        hit.object = h.collider->gameObject();
        hit.rigidbody = h.collider->attachedRigidbody();
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = dir;
        hit.moveLength = len;
        Ref<Collider> alive(h.collider);
        ForEachLiveComponentOf(o, [&](Component& c) {
            if (alive) c.OnControllerColliderHit(hit);
        });
    }
}

}  // namespace

CollisionFlags CharacterController::Move(Vec3 motion) {
    SceneObject* o = gameObject();
    if (!CheckFinite(motion, "controller move", o)) return flags_;
    ColliderState* s = Access::State(*this);
    if (!s || !s->collisionObject || !s->valid || !isActiveAndEnabled()) return flags_;
    PhysicsWorld& world = PhysicsWorld::Of(scene());
    world.SyncForQuery();
    if (o->transformVersion() != s->seenVersion) {
        if (!o->position().IsFinite()) return flags_;
        world.PlaceController(*s, o->position() + o->rotation() * center);
    }
    const float dt = clock().deltaTime();
    if (motion.Length() < minMoveDistance) {
        velocity_ = Vec3::Zero();
        return flags_;
    }

    const Vec3 start = FromBt(s->collisionObject->getWorldTransform().getOrigin());
    const float r = radius;
    const float halfSeg = std::max(height * 0.5f - r, 0.0f);
    const float step = std::max(stepOffset, 0.0f);
    const float skin = std::max(skinWidth, 0.0f);
    const bool wasGrounded = isGrounded();
    const Vec3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
    const float liftWanted = horizontal.SqrLength() > 1e-12f ? step : 0.0f;
    const float snap = wasGrounded && motion.y <= 0 ? step : 0.0f;

    // Everything solid near the whole move.
    static thread_local std::vector<Near> nearby;
    nearby.clear();
    {
        Vec3 end = start + motion;
        const float mine = PersonalSpace(*this);
        world.maxPersonalSpace = std::max(world.maxPersonalSpace, mine);
        const float room = mine + world.maxPersonalSpace;  // other characters keep their room too
        // The margins take in the short probes under a contact's edge (see SurfaceNormal).
        Vec3 ext(r + skin + room + 0.04f, halfSeg + r + skin + 0.01f, r + skin + room + 0.04f);
        Vec3 mn = Vec3::Min(start, end) - ext - Vec3(0, snap + down + 0.15f, 0);
        Vec3 mx = Vec3::Max(start, end) + ext + Vec3(0, liftWanted + up, 0);
        GatherNearby(world, s->collisionObject.get(), mn, mx, nearby);
    }

    const float cosSlope = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    Mover m{.world = world,
            .self = *s,
            .cc = *this,
            .nearby = nearby,
            .halfSegment = halfSeg,
            .radius = r,
            .cosSlope = cosSlope,
            .step = step,
            .skin = skin,
            .space = PersonalSpace(*this),
            .touched = {},
            .memo = {}};
    const Vec3 recovered = m.Settle(start);
    const float feet = recovered.y - halfSeg - r;
    Attempt a;
    // A step that ends on ground too steep to walk is undone: the move is made
    // again without the lift (else a capsule could ratchet up a steep slope).
    for (int attempt = 0; attempt < 2; ++attempt) {
        const float lift = attempt == 0 ? liftWanted : 0.0f;
        a = Attempt{recovered};
        m.touched.clear();
        m.Lift(a, lift, up);
        m.Slide(a, horizontal, feet);
        m.Descend(a, down, snap);
        if (!(lift > 0 && m.LandedBadly(a, feet) && a.p.y > recovered.y + 1e-3f)) break;
    }

    // Standing on ground too steep to walk (a hillside it was pushed onto or
    // came down on): it slides down the slope instead of sticking there.
    if (HasFlag(a.flags, CollisionFlags::Below) && !m.Walkable(a.groundNormal) && a.groundNormal.y > 0.05f &&
        slopeSlideSpeed > 0 && dt > 0) {
        const Vec3 n = a.groundNormal;
        const Vec3 downhill = Vec3(n.x, 0, n.z).Normalized();
        const float run = slopeSlideSpeed * dt;
        const float drop = run * std::sqrt(std::max(1.0f - n.y * n.y, 0.0f)) / n.y;
        Attempt b{a.p};
        m.Slide(b, downhill * run, b.p.y - halfSeg - r);
        m.Descend(b, std::min(drop, 10.0f), step);
        b.flags = b.flags | (a.flags & (CollisionFlags::Sides | CollisionFlags::Above));
        a = b;
    }

    Vec3 p = a.p;
    if (!p.IsFinite()) {
        Log::Warn(Str("physics: the move of '", o->Path(), "' went non-finite; it stays put"));
        p = start;
    }
    Vec3 delta = p - start;
    velocity_ = dt > 0 ? delta / dt : Vec3::Zero();
    flags_ = a.flags;
    groundNormal_ = a.groundNormal;
    o->SetPosition(p - o->rotation() * center);
    world.PlaceController(*s, p);
    RaiseHits(*this, o, m.touched, motion);
    return a.flags;
}

bool CharacterController::SimpleMove(Vec3 speed) {
    if (!CheckFinite(speed, "controller speed", gameObject())) return isGrounded();
    float dt = clock().deltaTime();
    float g = PhysicsWorld::Of(scene()).gravity().y;
    if (isGrounded()) simpleMoveFallSpeed_ = 0;
    simpleMoveFallSpeed_ += g * dt;
    Move(Vec3(speed.x * dt, simpleMoveFallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

}  // namespace wh
