// Exact overlap tests for the simple shape pairs a trigger meets most (boxes,
// spheres and capsules against each other, capsule against box excepted):
// a few dot products instead of Bullet's general convex solver, which the
// trigger pass would otherwise run on every candidate of every trigger.
// Touching counts as overlapping, as it does in the trigger pairs.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace wh::physics_detail {

namespace {

// A capsule as its core segment and radius.
struct Segment {
    btVector3 p, q;
    btScalar r;
};

Segment SegmentOf(const btCapsuleShape* c, const btTransform& t) {
    btVector3 axis = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
    return {t.getOrigin() - axis, t.getOrigin() + axis, c->getRadius()};
}

btScalar PointSegmentDistance2(const btVector3& x, const Segment& s) {
    btVector3 d = s.q - s.p;
    btScalar len2 = d.length2();
    btScalar u = len2 > 0 ? std::clamp((x - s.p).dot(d) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return (s.p + d * u - x).length2();
}

// Squared distance between two segments (the closest points of each).
btScalar SegmentSegmentDistance2(const Segment& a, const Segment& b) {
    const btVector3 d1 = a.q - a.p, d2 = b.q - b.p, r = a.p - b.p;
    const btScalar e1 = d1.length2(), e2 = d2.length2(), f = d2.dot(r);
    const btScalar eps = 1e-12f;
    btScalar s = 0, t = 0;
    if (e1 <= eps && e2 <= eps) return r.length2();
    if (e1 <= eps) {
        t = std::clamp(f / e2, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e2 <= eps) {
            s = std::clamp(-c / e1, btScalar(0), btScalar(1));
        } else {
            const btScalar d12 = d1.dot(d2), denom = e1 * e2 - d12 * d12;
            s = denom > eps ? std::clamp((d12 * f - c * e2) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (d12 * s + f) / e2;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / e1, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((d12 - c) / e1, btScalar(0), btScalar(1));
            }
        }
    }
    return (a.p + d1 * s - (b.p + d2 * t)).length2();
}

// Squared distance from a point to a box (zero inside).
btScalar PointBoxDistance2(const btVector3& x, const btBoxShape* box, const btTransform& t) {
    const btVector3 local = t.invXform(x);
    const btVector3& h = box->getHalfExtentsWithMargin();
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar over = std::fabs(local[i]) - h[i];
        if (over > 0) d2 += over * over;
    }
    return d2;
}

// Separating axes of two boxes: their 3 + 3 face normals and 9 edge crossings.
bool BoxesOverlap(const btBoxShape* a, const btTransform& ta, const btBoxShape* b, const btTransform& tb) {
    const btVector3& ha = a->getHalfExtentsWithMargin();
    const btVector3& hb = b->getHalfExtentsWithMargin();
    // b's axes in a's frame, and b's centre there.
    const btMatrix3x3 rot = ta.getBasis().transposeTimes(tb.getBasis());
    const btVector3 t = ta.getBasis().transpose() * (tb.getOrigin() - ta.getOrigin());
    // A small slack keeps near-parallel edges (whose crossings vanish) from separating.
    const btScalar eps = 1e-6f;
    btMatrix3x3 absRot;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absRot[i][j] = std::fabs(rot[i][j]) + eps;
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * absRot[i][0] + hb[1] * absRot[i][1] + hb[2] * absRot[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * absRot[0][j] + ha[1] * absRot[1][j] + ha[2] * absRot[2][j];
        btScalar d = t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j];
        if (std::fabs(d) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ha[i1] * absRot[i2][j] + ha[i2] * absRot[i1][j];
            btScalar rb = hb[j1] * absRot[i][j2] + hb[j2] * absRot[i][j1];
            btScalar d = t[i2] * rot[i1][j] - t[i1] * rot[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

Overlap SimpleOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                      const btTransform& tb) {
    int ka = a->getShapeType(), kb = b->getShapeType();
    auto simple = [](int k) {
        return k == BOX_SHAPE_PROXYTYPE || k == SPHERE_SHAPE_PROXYTYPE || k == CAPSULE_SHAPE_PROXYTYPE;
    };
    if (!simple(ka) || !simple(kb)) return Overlap::Unknown;
    // Order the pair: box before capsule before sphere.
    auto rank = [](int k) { return k == BOX_SHAPE_PROXYTYPE ? 0 : (k == CAPSULE_SHAPE_PROXYTYPE ? 1 : 2); };
    if (rank(ka) > rank(kb)) return SimpleOverlap(b, tb, a, ta);
    auto yes = [](bool v) { return v ? Overlap::Yes : Overlap::No; };
    if (kb == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar rb = static_cast<const btSphereShape*>(b)->getRadius();
        const btVector3& cb = tb.getOrigin();
        if (ka == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar r = static_cast<const btSphereShape*>(a)->getRadius() + rb;
            return yes((ta.getOrigin() - cb).length2() <= r * r);
        }
        if (ka == CAPSULE_SHAPE_PROXYTYPE) {
            const Segment s = SegmentOf(static_cast<const btCapsuleShape*>(a), ta);
            return yes(PointSegmentDistance2(cb, s) <= (s.r + rb) * (s.r + rb));
        }
        return yes(PointBoxDistance2(cb, static_cast<const btBoxShape*>(a), ta) <= rb * rb);
    }
    if (kb == CAPSULE_SHAPE_PROXYTYPE) {
        if (ka == BOX_SHAPE_PROXYTYPE) return Overlap::Unknown;
        const Segment sa = SegmentOf(static_cast<const btCapsuleShape*>(a), ta);
        const Segment sb = SegmentOf(static_cast<const btCapsuleShape*>(b), tb);
        return yes(SegmentSegmentDistance2(sa, sb) <= (sa.r + sb.r) * (sa.r + sb.r));
    }
    return yes(BoxesOverlap(static_cast<const btBoxShape*>(a), ta, static_cast<const btBoxShape*>(b), tb));
}

}  // namespace wh::physics_detail
