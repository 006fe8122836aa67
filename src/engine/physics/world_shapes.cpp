// The physics world's collider shapes: the key a shape is built from (a
// change rebuilds it), the Bullet shape of each collider kind, and where a
// shape stands (an object's pose, a collider's own transform).
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

namespace {

// Scale may be negative on a mirrored object, but a shape's dimensions may not, so (-2, 1, 1) is
// read here as (2, 1, 1).
Vec3 AbsScale(const SceneObject* o) {
    Vec3 s = o->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Slots 0 to 2 hold the centre, 3 to 5 the scale, 6 and 7 the kind's own sizes, and extra takes
// what is left over. Sync rebuilds a collider when this key differs from the stored one, so a new
// field that BuildShape reads must be folded in here too, or changes to it go unnoticed.
ShapeKey KeyOfRaw(const Collider* c, ShapeKind kind, const SceneObject* o) {
    ShapeKey k;
    k.trigger = c->isTrigger;
    Vec3 sc = AbsScale(o);
    k.f[0] = c->center.x;
    k.f[1] = c->center.y;
    k.f[2] = c->center.z;
    k.f[3] = sc.x;
    k.f[4] = sc.y;
    k.f[5] = sc.z;
    switch (kind) {
        case ShapeKind::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            k.f[6] = b->size.x;
            k.f[7] = b->size.y;
            // Slots 6 and 7 are taken by x and y, so z goes in as a hash; keys are compared for
            // equality, so the value itself is not needed.
            k.extra = static_cast<uint64_t>(std::hash<float>()(b->size.z));
            break;
        }
        case ShapeKind::Sphere:
            k.f[6] = static_cast<const SphereCollider*>(c)->radius;
            break;
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c);
            k.f[6] = cap->radius;
            k.f[7] = cap->height;
            k.extra = static_cast<uint64_t>(cap->direction);
            break;
        }
        case ShapeKind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(c);
            k.extra = std::hash<std::string>()(m->mesh) ^ (m->vertices.size() * 1315423911u) ^
                      (m->triangles.size() * 2654435761u);
            break;
        }
        case ShapeKind::Terrain:
            k.f[3] = k.f[4] = k.f[5] = 1;  // terrains ignore the object's scale
            // The heights are not in the key: a change to them is noticed through this number.
            k.extra = static_cast<const TerrainCollider*>(c)->heightfieldGeneration();
            break;
        case ShapeKind::Controller: {
            auto* cc = static_cast<const CharacterController*>(c);
            // BuildShape uses a controller's radius and height unscaled, so scaling the object
            // must not count as a change.
            k.f[3] = k.f[4] = k.f[5] = 1;
            k.f[6] = cc->radius;
            k.f[7] = cc->height;
            k.trigger = false;
            break;
        }
    }
    return k;
}

}  // namespace

namespace physics_detail {

// NaN never equals itself; a sentinel keeps a bad value from rebuilding (and
// logging) at every step.
ShapeKey KeyOf(const Collider* c, ShapeKind kind, const SceneObject* o) {
    ShapeKey k = KeyOfRaw(c, kind, o);
    // Infinities may stay as they are, since they compare equal to themselves.
    for (float& f : k.f)
        if (std::isnan(f)) f = 3.0e38f;
    return k;
}

// The first match wins, so a class derived from another one in this list has to be tested before
// its base.
ShapeKind KindOf(const Collider* c) {
    if (dynamic_cast<const CharacterController*>(c)) return ShapeKind::Controller;
    if (dynamic_cast<const BoxCollider*>(c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(c)) return ShapeKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(c)) return ShapeKind::Mesh;
    if (dynamic_cast<const TerrainCollider*>(c)) return ShapeKind::Terrain;
    return ShapeKind::Box;
}

}  // namespace physics_detail

// Needs collider, object and kind set, and for meshes the body too, since it decides the form. On
// bad input it warns and returns false with no shape and valid unset.
bool PhysicsWorld::BuildShape(CS& s) {
    // The shape goes before meshData, because a triangle mesh shape keeps a plain pointer to that
    // array.
    s.shape.reset();
    s.meshData.reset();
    s.valid = false;
    const Collider* c = s.collider;
    SceneObject* o = s.object;
    // Stored before the checks, so a collider with bad values is not rebuilt and logged at each
    // Sync, but is tried again once its values change.
    s.key = KeyOf(c, s.kind, o);
    if (!CheckFinite(c->center, "collider centre", o) || !FiniteTransform(o)) return false;
    Vec3 sc = AbsScale(o);
    auto bad = [&](const std::string& what) {
        Log::Warn(
            Str("physics: ", c->typeName(), " on '", o->Path(), "': ", what, "; it collides with nothing"));
        return false;
    };
    switch (s.kind) {
        case ShapeKind::Box: {
            Vec3 size = static_cast<const BoxCollider*>(c)->size;
            // NaN < 0 is false, so the finite test is what catches NaN. A zero size passes and is
            // thickened below.
            if (!size.IsFinite() || size.x < 0 || size.y < 0 || size.z < 0)
                return bad(Str("bad size ", size));
            // Bullet takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
            Vec3 h = Vec3::Scale(size, sc) * 0.5f;
            s.shape = std::make_unique<btBoxShape>(
                btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
            // Bullet keeps boxes' margins inside their extents; small boxes need a small margin.
            float mn = std::min({h.x, h.y, h.z});
            // Bullet's default margin is 0.04. A smallest half extent of 0.02 gets a margin of
            // 0.01, and a flat box gets 1e-4.
            if (mn < 0.04f) s.shape->setMargin(std::max(mn * 0.5f, 1e-4f));
            break;
        }
        case ShapeKind::Sphere: {
            float r = static_cast<const SphereCollider*>(c)->radius;
            if (!std::isfinite(r) || r < 0) return bad(Str("bad radius ", r));
            // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5.
            s.shape = std::make_unique<btSphereShape>(std::max(r * std::max({sc.x, sc.y, sc.z}), kMinExtent));
            break;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c);
            if (!std::isfinite(cap->radius) || !std::isfinite(cap->height) || cap->radius < 0 ||
                cap->height < 0)
                return bad(Str("bad radius ", cap->radius, " or height ", cap->height));
            // The scale along the capsule's axis stretches its height; the larger of the other two
            // widens its radius.
            float axisScale = cap->direction == Axis::X ? sc.x : (cap->direction == Axis::Y ? sc.y : sc.z);
            float other = cap->direction == Axis::X   ? std::max(sc.y, sc.z)
                          : cap->direction == Axis::Y ? std::max(sc.x, sc.z)
                                                      : std::max(sc.x, sc.y);
            float r = std::max(cap->radius * other, kMinExtent);
            // Bullet's capsule height leaves out the two round ends. Height 2 with radius 0.5
            // gives 1, and a height below the diameter gives 0, which is a sphere.
            float cyl = std::max(cap->height * axisScale - 2 * r, 0.0f);
            if (cap->direction == Axis::X)
                s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (cap->direction == Axis::Z)
                s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                s.shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ShapeKind::Controller: {
            auto* cc = static_cast<const CharacterController*>(c);
            // Zero radius is refused here, unlike for a capsule, because no minimum extent is
            // applied below.
            if (!std::isfinite(cc->radius) || !std::isfinite(cc->height) || cc->radius <= 0 || cc->height < 0)
                return bad(Str("bad radius ", cc->radius, " or height ", cc->height));
            float cyl = std::max(cc->height - 2 * cc->radius, 0.0f);
            s.shape = std::make_unique<btCapsuleShape>(cc->radius, cyl);
            break;
        }
        case ShapeKind::Mesh: {
            std::vector<Vec3> verts;
            std::vector<int> tris;
            std::string why;
            if (!static_cast<const MeshCollider*>(c)->BuildTriangles(verts, tris, &why)) return bad(why);
            s.meshVerts.clear();
            // Scale is baked into the vertices, so the shape needs no local scaling.
            for (Vec3 v : verts) s.meshVerts.push_back(ToBt(Vec3::Scale(v, sc)));
            s.meshTris = tris;
            // Bullet's triangle mesh shape is meant for objects it does not move by forces, so a
            // dynamic body gets the convex hull instead, with hollows filled in. This is why Sync
            // rehomes the object when isKinematic changes.
            if (s.body && !s.body->rb->isKinematic) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds, which are then computed once after the loop
                // and not per point.
                for (auto& v : s.meshVerts) hull->addPoint(v, false);
                hull->recalcLocalAabb();
                s.shape = std::move(hull);
            } else {
                // Bullet reads meshTris and meshVerts in place, without a copy, so neither may be
                // resized while the shape lives.
                s.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(s.meshTris.size() / 3), s.meshTris.data(),
                    3 * static_cast<int>(sizeof(int)), static_cast<int>(s.meshVerts.size()),
                    &s.meshVerts[0][0], static_cast<int>(sizeof(btVector3)));
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true, true);
            }
            break;
        }
        case ShapeKind::Terrain: {
            const Heightfield& hf = static_cast<const TerrainCollider*>(c)->heightfield();
            std::string why;
            if (!hf.IsValid(&why)) return bad(why);
            s.terrain = hf;
            // Bullet's heightfield also reads the heights in place, so the shape points at this
            // copy, which must stay put as long as the shape does.
            s.terrainHeights = hf.heights;
            float mn = hf.minHeight(), mx = hf.maxHeight();
            // Level ground would give a box of no height. ColliderTransform widens the range the
            // same way, and the two must agree or the terrain sits at the wrong height.
            if (mx - mn < 1e-3f) mx = mn + 1e-3f;
            auto shape = std::make_unique<btHeightfieldTerrainShape>(
                hf.width, hf.depth, s.terrainHeights.data(), mn, mx, 1, false);
            // Bullet spaces samples one unit apart, so x and z are scaled to the cell size;
            // heights are used as they are.
            shape->setLocalScaling(btVector3(hf.cellSizeX(), 1, hf.cellSizeZ()));
            s.shape = std::move(shape);
            break;
        }
    }
    // TouchesSimply gets from a compound's child shape back to its collider through this pointer,
    // so s must not move in memory while the shape lives.
    s.shape->setUserPointer(&s);
    s.valid = true;
    return true;
}

btTransform PhysicsWorld::ObjectTransform(const SceneObject* o) {
    // Rotations are nearly always unit already: normalised only when they are not.
    Quat q = o->rotation();
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The tolerance is on the squared length, so it allows an error of about 5e-7 in the length.
    if (std::fabs(len2 - 1.0f) > 1e-6f) q = q.Normalized();
    return btTransform(ToBt(q), ToBt(o->position()));
}

btTransform PhysicsWorld::ColliderTransform(const CS& s) const {
    const SceneObject* o = s.object;
    if (s.kind == ShapeKind::Terrain) {
        const Heightfield& hf = s.terrain;
        float mn = hf.minHeight(), mx = hf.maxHeight();
        if (mx - mn < 1e-3f) mx = mn + 1e-3f;
        // Bullet centres a heightfield on the middle of its box, while the object stands at the
        // corner. At the origin, with size 100 by 60 and heights from 2 to 10, the shape goes to
        // (50, 6, 30).
        Vec3 p = o->position() + Vec3(hf.size.x * 0.5f, (mn + mx) * 0.5f, hf.size.y * 0.5f);
        return btTransform(btQuaternion::getIdentity(), ToBt(p));
    }
    if (s.kind == ShapeKind::Controller) {
        // The centre turns with the object but is not scaled, and the capsule itself stays
        // upright.
        Vec3 p = o->position() + o->rotation() * s.collider->center;
        return btTransform(btQuaternion::getIdentity(), ToBt(p));
    }
    // A collider that is part of a body follows the body's pose in Bullet, which may be ahead of
    // the object's until WriteBack.
    if (s.body && s.body->body) return s.body->body->getWorldTransform() * s.localToBody;
    Quat q = o->rotation().Normalized();
    // The signed scale is used here, unlike for sizes: at x scale -1 a centre at x = 1 moves to
    // -1.
    Vec3 p = o->position() + q * Vec3::Scale(s.collider->center, o->lossyScale());
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace wh
