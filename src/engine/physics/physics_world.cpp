// The per-scene Bullet world: registration of colliders and bodies, shape
// building, pose sync, the step with write-back, trigger pairs and queries.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "engine/core/current_engine.h"

namespace wh {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kHugeDistance = 1e6f;
constexpr float kControllerPad = 0.3f;

Vec3 AbsScale(const SceneObject* o) {
    Vec3 s = o->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool FiniteTransform(const SceneObject* o) {
    return o->position().IsFinite() && o->rotation().IsFinite() && o->lossyScale().IsFinite();
}

ShapeKey KeyOfRaw(const Collider* c, ShapeKind kind, const SceneObject* o);

// NaN never equals itself; a sentinel keeps a bad value from rebuilding (and
// logging) at every step.
ShapeKey KeyOf(const Collider* c, ShapeKind kind, const SceneObject* o) {
    ShapeKey k = KeyOfRaw(c, kind, o);
    for (float& f : k.f)
        if (std::isnan(f)) f = 3.0e38f;
    return k;
}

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
            k.extra = static_cast<const TerrainCollider*>(c)->heightfieldGeneration();
            break;
        case ShapeKind::Controller: {
            auto* cc = static_cast<const CharacterController*>(c);
            k.f[3] = k.f[4] = k.f[5] = 1;
            k.f[6] = cc->radius;
            k.f[7] = cc->height;
            k.trigger = false;
            break;
        }
    }
    return k;
}

ShapeKind KindOf(const Collider* c) {
    if (dynamic_cast<const CharacterController*>(c)) return ShapeKind::Controller;
    if (dynamic_cast<const BoxCollider*>(c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(c)) return ShapeKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(c)) return ShapeKind::Mesh;
    if (dynamic_cast<const TerrainCollider*>(c)) return ShapeKind::Terrain;
    return ShapeKind::Box;
}

// Linear drag as a per-second coefficient (v shrinks by drag * dt each step)
// turned into Bullet's damping fraction for a 0.02 s step.
float BulletDamping(float drag) {
    float perStep = std::clamp(drag * FrameClock::kFixedDeltaTime, 0.0f, 0.999f);
    return std::clamp(1.0f - std::pow(1.0f - perStep, 1.0f / FrameClock::kFixedDeltaTime), 0.0f, 1.0f);
}

}  // namespace

namespace physics_detail {

bool CheckFinite(Vec3 v, const char* what, const SceneObject* obj) {
    if (v.IsFinite()) return true;
    Log::Warn(Str("physics: refused a non-finite ", what, " (", v, ") on '",
                  obj ? obj->Path() : std::string("?"), "'"));
    return false;
}

bool CheckFinite(float v, const char* what, const SceneObject* obj) {
    if (std::isfinite(v)) return true;
    Log::Warn(Str("physics: refused a non-finite ", what, " (", v, ") on '",
                  obj ? obj->Path() : std::string("?"), "'"));
    return false;
}

}  // namespace physics_detail

void ForEachLiveComponentOf(SceneObject* o, const std::function<void(Component&)>& fn) {
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Ref<Component>> list;
    list.reserve(o->components().size());
    for (auto& c : o->components()) list.emplace_back(c.get());
    for (auto& r : list) {
        Component* c = r.get();
        if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

// ---- neighbour grid -----------------------------------------------------------------

void NeighbourGrid::Place(btCollisionObject* o, const btVector3& mn, const btVector3& mx, Footprint& fp) {
    Footprint next;
    next.x0 = CellOf(mn.x());
    next.z0 = CellOf(mn.z());
    next.x1 = CellOf(mx.x());
    next.z1 = CellOf(mx.z());
    next.large = static_cast<int64_t>(next.x1 - next.x0 + 1) * (next.z1 - next.z0 + 1) > kMaxCells;
    next.in = true;
    if (fp.in && fp == next) return;
    Remove(o, fp);
    if (next.large) {
        large_.push_back(o);
    } else {
        for (int x = next.x0; x <= next.x1; ++x)
            for (int z = next.z0; z <= next.z1; ++z) cells_[Key(x, z)].push_back(o);
    }
    fp = next;
}

void NeighbourGrid::Remove(btCollisionObject* o, Footprint& fp) {
    if (!fp.in) return;
    if (fp.large) {
        std::erase(large_, o);
    } else {
        for (int x = fp.x0; x <= fp.x1; ++x)
            for (int z = fp.z0; z <= fp.z1; ++z) {
                auto it = cells_.find(Key(x, z));
                if (it == cells_.end()) continue;
                auto& v = it->second;
                for (size_t i = 0; i < v.size(); ++i)
                    if (v[i] == o) {
                        v[i] = v.back();
                        v.pop_back();
                        break;
                    }
                if (v.empty()) cells_.erase(it);
            }
    }
    fp = Footprint{};
}

void NeighbourGrid::Query(const btVector3& mn, const btVector3& mx, std::vector<btCollisionObject*>& out) {
    // Objects spanning several cells are reported once: each carries the stamp
    // of the last query that reported it.
    if (++stamp_ == 0) stamp_ = 1;
    auto take = [&](btCollisionObject* o) {
        if (o->getUserIndex3() == stamp_) return;
        o->setUserIndex3(stamp_);
        out.push_back(o);
    };
    for (btCollisionObject* o : large_) take(o);
    const int x0 = CellOf(mn.x()), x1 = CellOf(mx.x()), z0 = CellOf(mn.z()), z1 = CellOf(mx.z());
    if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > 4 * kMaxCells) {
        for (auto& [k, v] : cells_)
            for (btCollisionObject* o : v) take(o);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            auto it = cells_.find(Key(x, z));
            if (it == cells_.end()) continue;
            for (btCollisionObject* o : it->second) take(o);
        }
}

void PhysicsWorld::GridPlace(btCollisionObject* o, NeighbourGrid::Footprint& fp) {
    const btBroadphaseProxy* bp = o->getBroadphaseHandle();
    if (!bp) return;
    grid_.Place(o, bp->m_aabbMin, bp->m_aabbMax, fp);
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // New pairs are looked for once per step, not on every move: controllers
    // and static objects move their bounds often and pair with nothing.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects, triggers and controllers update their bounds when they move.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    unloading_ = true;
    for (auto& [c, s] : colliders_) {
        Detach(*s);
        c->SetPhysicsState(nullptr, 0);
    }
    for (auto& [rb, b] : bodies_) {
        DestroyBody(*b);
        rb->SetPhysicsState(nullptr);
    }
    colliders_.clear();
    bodies_.clear();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    if (!CheckFinite(g, "gravity", nullptr)) return;
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& [rb, b] : bodies_)
        if (b->body && rb->useGravity) b->body->setGravity(ToBt(g));
}

// ---- registration ------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (colliders_.count(c)) return;
    auto s = std::make_unique<CS>();
    s->collider = c;
    s->object = c->gameObject();
    s->id = ++nextId_;
    s->kind = KindOf(c);
    CS* raw = s.get();
    colliders_[c] = std::move(s);
    order_.push_back(raw);  // ids ascend, so the list stays sorted
    c->SetPhysicsState(raw, raw->id);
    if (raw->kind == ShapeKind::Controller) {
        // A controller is always its own object; the object's body (if any) is separate.
        Attach(*raw);
        return;
    }
    Rigidbody* rb = raw->object->GetComponent<Rigidbody>();
    if (rb && StateOf(rb)) {
        RehomeObject(raw->object);
    } else {
        Attach(*raw);
    }
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = colliders_.find(c);
    if (it == colliders_.end()) return;
    CS* s = it->second.get();
    BS* body = s->body;
    Detach(*s);
    c->SetPhysicsState(nullptr, 0);
    std::unique_ptr<CS> keep = std::move(it->second);
    colliders_.erase(it);
    std::erase(order_, s);
    std::erase(terrains_, s);
    std::erase(triggers_, s);
    if (body) {
        std::erase(body->parts, s);
        std::erase(body->triggers, s);
        RebuildBody(*body);
    }
    ExitPairsOf(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (bodies_.count(rb)) return;
    auto b = std::make_unique<BS>();
    b->rb = rb;
    b->object = rb->gameObject();
    BS* raw = b.get();
    bodies_[rb] = std::move(b);
    rb->SetPhysicsState(raw);
    RehomeObject(raw->object);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto it = bodies_.find(rb);
    if (it == bodies_.end()) return;
    BS* b = it->second.get();
    if (b->body) {
        rb->storedVelocity_ = FromBt(b->body->getLinearVelocity());
        rb->storedAngularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    std::vector<CS*> members = b->parts;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    for (CS* s : members) Detach(*s);
    DestroyBody(*b);
    rb->SetPhysicsState(nullptr);
    std::unique_ptr<BS> keep = std::move(it->second);
    bodies_.erase(it);
    // Its colliders become static ones.
    for (CS* s : members) Attach(*s);
}

// Takes every collider of the object out and puts it back where it belongs now.
void PhysicsWorld::RehomeObject(SceneObject* o) {
    std::vector<CS*> members;
    for (CS* s : order_)
        if (s->object == o && s->kind != ShapeKind::Controller) members.push_back(s);
    for (CS* s : members) Detach(*s);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    BS* b = rb ? StateOf(rb) : nullptr;
    if (b) {
        b->parts.clear();
        b->triggers.clear();
    }
    for (CS* s : members) Attach(*s);
    if (b) RebuildBody(*b);
}

// ---- shapes --------------------------------------------------------------------------

bool PhysicsWorld::BuildShape(CS& s) {
    s.shape.reset();
    s.meshData.reset();
    s.valid = false;
    const Collider* c = s.collider;
    SceneObject* o = s.object;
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
            if (!size.IsFinite() || size.x < 0 || size.y < 0 || size.z < 0)
                return bad(Str("bad size ", size));
            Vec3 h = Vec3::Scale(size, sc) * 0.5f;
            s.shape = std::make_unique<btBoxShape>(
                btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
            // Bullet keeps boxes' margins inside their extents; small boxes need a small margin.
            float mn = std::min({h.x, h.y, h.z});
            if (mn < 0.04f) s.shape->setMargin(std::max(mn * 0.5f, 1e-4f));
            break;
        }
        case ShapeKind::Sphere: {
            float r = static_cast<const SphereCollider*>(c)->radius;
            if (!std::isfinite(r) || r < 0) return bad(Str("bad radius ", r));
            s.shape = std::make_unique<btSphereShape>(std::max(r * std::max({sc.x, sc.y, sc.z}), kMinExtent));
            break;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c);
            if (!std::isfinite(cap->radius) || !std::isfinite(cap->height) || cap->radius < 0 ||
                cap->height < 0)
                return bad(Str("bad radius ", cap->radius, " or height ", cap->height));
            float axisScale = cap->direction == Axis::X ? sc.x : (cap->direction == Axis::Y ? sc.y : sc.z);
            float other = cap->direction == Axis::X   ? std::max(sc.y, sc.z)
                          : cap->direction == Axis::Y ? std::max(sc.x, sc.z)
                                                      : std::max(sc.x, sc.y);
            float r = std::max(cap->radius * other, kMinExtent);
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
            for (Vec3 v : verts) s.meshVerts.push_back(ToBt(Vec3::Scale(v, sc)));
            s.meshTris = tris;
            if (s.body && !s.body->rb->isKinematic) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (auto& v : s.meshVerts) hull->addPoint(v, false);
                hull->recalcLocalAabb();
                s.shape = std::move(hull);
            } else {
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
            s.terrainHeights = hf.heights;
            float mn = hf.minHeight(), mx = hf.maxHeight();
            if (mx - mn < 1e-3f) mx = mn + 1e-3f;
            auto shape = std::make_unique<btHeightfieldTerrainShape>(
                hf.width, hf.depth, s.terrainHeights.data(), mn, mx, 1, false);
            shape->setLocalScaling(btVector3(hf.cellSizeX(), 1, hf.cellSizeZ()));
            s.shape = std::move(shape);
            break;
        }
    }
    s.shape->setUserPointer(&s);
    s.valid = true;
    return true;
}

btTransform PhysicsWorld::ObjectTransform(const SceneObject* o) {
    Quat q = o->rotation().Normalized();
    return btTransform(ToBt(q), ToBt(o->position()));
}

btTransform PhysicsWorld::ColliderTransform(const CS& s) const {
    const SceneObject* o = s.object;
    if (s.kind == ShapeKind::Terrain) {
        const Heightfield& hf = s.terrain;
        float mn = hf.minHeight(), mx = hf.maxHeight();
        if (mx - mn < 1e-3f) mx = mn + 1e-3f;
        Vec3 p = o->position() + Vec3(hf.size.x * 0.5f, (mn + mx) * 0.5f, hf.size.y * 0.5f);
        return btTransform(btQuaternion::getIdentity(), ToBt(p));
    }
    if (s.kind == ShapeKind::Controller) {
        Vec3 p = o->position() + o->rotation() * s.collider->center;
        return btTransform(btQuaternion::getIdentity(), ToBt(p));
    }
    if (s.body && s.body->body) return s.body->body->getWorldTransform() * s.localToBody;
    Quat q = o->rotation().Normalized();
    Vec3 p = o->position() + q * Vec3::Scale(s.collider->center, o->lossyScale());
    return btTransform(ToBt(q), ToBt(p));
}

void PhysicsWorld::Detach(CS& s) {
    if (s.object_) {
        grid_.Remove(s.object_.get(), s.grid);
        if (s.inWorld) world_->removeCollisionObject(s.object_.get());
        s.object_.reset();
    }
    s.inWorld = false;
    if (s.body) {
        std::erase(s.body->parts, &s);
        std::erase(s.body->triggers, &s);
        s.body = nullptr;
    }
    std::erase(terrains_, &s);
    std::erase(triggers_, &s);
}

void PhysicsWorld::Attach(CS& s) {
    Detach(s);
    SceneObject* o = s.object;
    BS* b = nullptr;
    if (s.kind != ShapeKind::Controller && s.kind != ShapeKind::Terrain) {
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        b = rb ? StateOf(rb) : nullptr;
    }
    s.body = b;
    if (!BuildShape(s)) {
        s.body = nullptr;
        return;
    }
    s.seenVersion = o->transformVersion();
    bool trigger = s.collider->isTrigger && s.kind != ShapeKind::Controller;
    if (b) {
        Vec3 local = Vec3::Scale(s.collider->center, o->lossyScale());
        s.localToBody = btTransform(btQuaternion::getIdentity(), ToBt(local));
        if (!trigger) {
            b->parts.push_back(&s);
            return;  // the body's rebuild adds it
        }
        b->triggers.push_back(&s);
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserPointer(&s);
    obj->setUserIndex(kRoleCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    int group = kStaticGroup, mask = kDynamicGroup;
    if (trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = kTriggerGroup;
        mask = 0;
        triggers_.push_back(&s);
    } else if (s.kind == ShapeKind::Controller) {
        group = kCharacterGroup;
    }
    obj->setCollisionFlags(flags);
    obj->setActivationState(DISABLE_SIMULATION);
    s.object_ = std::move(obj);
    s.object_->setWorldTransform(ColliderTransform(s));
    world_->addCollisionObject(s.object_.get(), group, mask);
    s.inWorld = true;
    if (!trigger && s.kind != ShapeKind::Terrain) GridPlace(s.object_.get(), s.grid);
    if (s.kind == ShapeKind::Terrain) {
        s.terrainOrigin = o->position();
        terrains_.push_back(&s);
    }
}

void PhysicsWorld::DestroyBody(BS& b) {
    if (b.body) {
        grid_.Remove(b.body.get(), b.grid);
        world_->removeRigidBody(b.body.get());
        b.body.reset();
    }
    b.motion.reset();
    b.compound.reset();
    b.placeholder.reset();
}

void PhysicsWorld::RebuildBody(BS& b) {
    Vec3 v = b.rb->storedVelocity_, w = b.rb->storedAngularVelocity_;
    if (b.body) {
        v = FromBt(b.body->getLinearVelocity());
        w = FromBt(b.body->getAngularVelocity());
    }
    DestroyBody(b);
    Rigidbody* rb = b.rb;
    SceneObject* o = b.object;
    if (!FiniteTransform(o)) {
        Log::Warn(Str("physics: Rigidbody on '", o->Path(), "' has a non-finite transform; it is left out"));
        return;
    }
    b.kinematic = rb->isKinematic;
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    std::sort(b.parts.begin(), b.parts.end(), [](CS* x, CS* y) { return x->id < y->id; });
    for (CS* s : b.parts)
        if (s->valid && s->shape) b.compound->addChildShape(s->localToBody, s->shape.get());
    btCollisionShape* shape = b.compound.get();
    bool empty = b.compound->getNumChildShapes() == 0;
    if (empty) {
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    float mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
    if (!(std::isfinite(rb->mass) && rb->mass > 0))
        Log::Warn(Str("physics: Rigidbody on '", o->Path(), "' has mass ", rb->mass, "; using 1"));
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
    b.motion = std::make_unique<btDefaultMotionState>(ObjectTransform(o));
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : mass, b.motion.get(), shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b.body.get();
    body->setUserPointer(&b);
    body->setUserIndex(kRoleBody);
    int group = kDynamicGroup, mask = kSolidGroups;
    if (b.kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        group = kKinematicGroup;
        mask = kDynamicGroup;
    } else {
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
    }
    if (empty) mask = 0;
    body->setDamping(BulletDamping(rb->drag), BulletDamping(rb->angularDrag));
    if (rb->freezeRotation) {
        body->setAngularFactor(0);
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb->continuous) {
        btVector3 c;
        btScalar radius;
        shape->getBoundingSphere(c, radius);
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.4f);
    }
    world_->addRigidBody(body, group, mask);
    if (!empty) GridPlace(body, b.grid);
    if (!rb->useGravity) {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        body->setGravity(ToBt(gravity_));
    }
    b.builtMass = rb->mass;
    b.builtFreeze = rb->freezeRotation;
    b.builtGravity = rb->useGravity;
    b.builtContinuous = rb->continuous;
    b.builtDrag = rb->drag;
    b.builtAngularDrag = rb->angularDrag;
    b.seenVersion = o->transformVersion();
    for (CS* t : b.triggers)
        if (t->object_) {
            t->object_->setWorldTransform(body->getWorldTransform() * t->localToBody);
            world_->updateSingleAabb(t->object_.get());
        }
}

// ---- sync and step -----------------------------------------------------------------

void PhysicsWorld::Sync() {
    // Shape changes (sizes, centres, trigger flags, scale) rebuild the object's colliders.
    std::vector<SceneObject*> rehome;
    for (CS* s : order_) {
        if (!(KeyOf(s->collider, s->kind, s->object) == s->key)) {
            if (s->kind == ShapeKind::Controller) {
                Attach(*s);
            } else if (std::find(rehome.begin(), rehome.end(), s->object) == rehome.end()) {
                rehome.push_back(s->object);
            }
        }
    }
    for (SceneObject* o : rehome) RehomeObject(o);

    for (auto& [rb, bp] : bodies_) {
        BS& b = *bp;
        if (b.kinematic != rb->isKinematic || b.builtMass != rb->mass ||
            b.builtFreeze != rb->freezeRotation || b.builtGravity != rb->useGravity ||
            b.builtContinuous != rb->continuous || b.builtDrag != rb->drag ||
            b.builtAngularDrag != rb->angularDrag) {
            if (b.kinematic != rb->isKinematic)
                RehomeObject(b.object);  // meshes change form
            else
                RebuildBody(b);
            continue;
        }
        if (!b.body) continue;
        uint64_t v = b.object->transformVersion();
        if (v == b.seenVersion) continue;
        b.seenVersion = v;
        if (!FiniteTransform(b.object)) {
            Log::Warn(
                Str("physics: '", b.object->Path(), "' has a non-finite transform; its body stays put"));
            continue;
        }
        btTransform t = ObjectTransform(b.object);
        if (b.kinematic) {
            b.motion->setWorldTransform(t);
        } else {
            b.motion->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
        }
        b.body->setWorldTransform(t);
        world_->updateSingleAabb(b.body.get());
        if (!b.parts.empty()) GridPlace(b.body.get(), b.grid);
        for (CS* tr : b.triggers)
            if (tr->object_) {
                tr->object_->setWorldTransform(t * tr->localToBody);
                world_->updateSingleAabb(tr->object_.get());
            }
    }

    for (CS* s : order_) {
        if (!s->object_ || s->body) continue;
        uint64_t v = s->object->transformVersion();
        if (v == s->seenVersion) continue;
        s->seenVersion = v;
        if (!FiniteTransform(s->object)) {
            Log::Warn(
                Str("physics: '", s->object->Path(), "' has a non-finite transform; its collider stays put"));
            continue;
        }
        s->object_->setWorldTransform(ColliderTransform(*s));
        if (s->kind == ShapeKind::Terrain) s->terrainOrigin = s->object->position();
        world_->updateSingleAabb(s->object_.get());
        if (s->grid.in) GridPlace(s->object_.get(), s->grid);
    }
}

void PhysicsWorld::SyncForQuery() {
    Engine* e = scene_ ? &scene_->engine() : CurrentEngine();
    int64_t frame = e ? e->clock().frameCount() : 0;
    if (frame == lastSyncFrame_) return;
    lastSyncFrame_ = frame;
    Sync();
}

void PhysicsWorld::Step(Scene& scene, float dt) {
    scene_ = &scene;
    Sync();
    if (!bodies_.empty()) {
        world_->stepSimulation(dt, 0, dt);
    } else {
        // Nothing to simulate; the broadphase still tidies its trees once a step.
        broadphase_->calculateOverlappingPairs(dispatcher_.get());
    }
    // Dynamic bodies write their pose back.
    for (auto& [rb, bp] : bodies_) {
        BS& b = *bp;
        if (!b.body) continue;
        if (b.kinematic) {
            if (!b.parts.empty()) GridPlace(b.body.get(), b.grid);
            continue;
        }
        const btTransform& t = b.body->getWorldTransform();
        Vec3 p = FromBt(t.getOrigin());
        Quat q = FromBt(t.getRotation());
        if (!p.IsFinite() || !q.IsFinite()) {
            Log::Warn(Str("physics: the body of '", b.object->Path(), "' went non-finite; it is reset"));
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            btTransform back = ObjectTransform(b.object);
            b.body->setWorldTransform(back);
            b.motion->setWorldTransform(back);
            continue;
        }
        if (b.body->isActive() || b.object->transformVersion() != b.seenVersion) {
            b.object->SetPositionAndRotation(p, q);
            b.seenVersion = b.object->transformVersion();
            if (!b.parts.empty()) GridPlace(b.body.get(), b.grid);
        }
        for (CS* tr : b.triggers)
            if (tr->object_) {
                tr->object_->setWorldTransform(t * tr->localToBody);
                world_->updateSingleAabb(tr->object_.get());
            }
    }
    lastSyncFrame_ = scene.engine().clock().frameCount();
    if (!unloading_) UpdateTriggers(scene);
}

// ---- triggers ----------------------------------------------------------------------

namespace {

struct CandidateCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Collects the colliders of object B that touch object A (for compounds, each child).
struct TouchCollector : btCollisionWorld::ContactResultCallback {
    std::vector<Collider*> touched;
    const btCollisionObject* probe = nullptr;  // object A; B's colliders are collected
    explicit TouchCollector(const btCollisionObject* a) : probe(a) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may hand the pair over in either order.
        bool second = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* w = second ? w1 : w0;
        int index = second ? index1 : index0;
        Collider* c = PhysicsWorld::ColliderOf(w->getCollisionObject(), w->getCollisionShape(), index);
        if (c && std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
        return 0;
    }
};

}  // namespace

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, const btCollisionShape* childShape,
                                   int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kRoleCollider) return static_cast<CS*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == kRoleBody) {
        auto* b = static_cast<BS*>(o->getUserPointer());
        if (childShape && childShape->getUserPointer())
            return static_cast<CS*>(childShape->getUserPointer())->collider;
        if (b->compound && childIndex >= 0 && childIndex < b->compound->getNumChildShapes()) {
            const btCollisionShape* cs = b->compound->getChildShape(childIndex);
            if (cs->getUserPointer()) return static_cast<CS*>(cs->getUserPointer())->collider;
        }
    }
    return nullptr;
}

void PhysicsWorld::UpdateTriggers(Scene&) {
    std::vector<Pair> next;
    for (CS* t : triggers_) {
        if (!t->object_ || !t->collider->isActiveAndEnabled()) continue;
        btVector3 mn, mx;
        t->object_->getCollisionShape()->getAabb(t->object_->getWorldTransform(), mn, mx);
        CandidateCollector cands;
        broadphase_->aabbTest(mn, mx, cands);
        bool triggerMoves = t->body != nullptr;
        for (btCollisionObject* co : cands.found) {
            if (co == t->object_.get()) continue;
            bool otherMoves = co->getUserIndex() == kRoleBody;
            if (co->getUserIndex() == kRoleCollider) {
                CS* os = static_cast<CS*>(co->getUserPointer());
                otherMoves = os->kind == ShapeKind::Controller || os->body != nullptr;
                if (os->object == t->object) continue;
                // Two triggers: counted once, from the lower id.
                if (os->collider->isTrigger && os->kind != ShapeKind::Controller && os->id < t->id) continue;
            } else if (co->getUserIndex() == kRoleBody) {
                auto* b = static_cast<BS*>(co->getUserPointer());
                if (b->object == t->object || b->parts.empty()) continue;
            } else {
                continue;
            }
            if (!triggerMoves && !otherMoves) continue;
            TouchCollector touch(t->object_.get());
            world_->contactPairTest(t->object_.get(), co, touch);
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
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end(),
                           [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
               next.end());

    struct Event {
        Ref<Collider> trigger, other;
        uint64_t a, b;
        int kind;  // 0 enter, 1 stay, 2 exit
    };
    std::vector<Event> events;
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < next.size()) {
        if (j >= next.size() || (i < pairs_.size() && pairs_[i] < next[j])) {
            if (pairs_[i].entered)
                events.push_back({pairs_[i].trigger, pairs_[i].other, pairs_[i].a, pairs_[i].b, 2});
            ++i;
        } else if (i >= pairs_.size() || next[j] < pairs_[i]) {
            events.push_back({next[j].trigger, next[j].other, next[j].a, next[j].b, 0});
            ++j;
        } else {
            next[j].entered = pairs_[i].entered;
            events.push_back({next[j].trigger, next[j].other, next[j].a, next[j].b, next[j].entered ? 1 : 0});
            ++i;
            ++j;
        }
    }
    pairs_ = std::move(next);
    // Exits first, then enters and stays, each in pair order.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return (x.kind == 2 ? 0 : 1) < (y.kind == 2 ? 0 : 1);
    });
    for (auto& e : events) {
        if (unloading_) return;
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        if (!t || !o) continue;
        if (e.kind != 2) {
            // Still current (a callback may have removed one side meanwhile)?
            Pair key;
            key.a = e.a;
            key.b = e.b;
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
            if (it == pairs_.end() || it->a != e.a || it->b != e.b) continue;
            it->entered = true;
        }
        SceneObject* to = t->gameObject();
        SceneObject* oo = o->gameObject();
        Ref<Collider> tr(t), orf(o);
        auto call = [&](Component& c, Collider& other) {
            if (e.kind == 0)
                c.OnTriggerEnter(other);
            else if (e.kind == 1)
                c.OnTriggerStay(other);
            else
                c.OnTriggerExit(other);
        };
        ForEachLiveComponentOf(to, [&](Component& c) {
            if (Collider* x = orf.get()) call(c, *x);
        });
        ForEachLiveComponentOf(oo, [&](Component& c) {
            if (Collider* x = tr.get()) call(c, *x);
        });
    }
}

void PhysicsWorld::ExitPairsOf(Collider* c) {
    if (unloading_) {
        std::erase_if(
            pairs_, [&](const Pair& p) { return p.trigger == c || p.other == c || !p.trigger || !p.other; });
        return;
    }
    std::vector<Pair> gone;
    for (auto& p : pairs_)
        if (p.trigger == c || p.other == c) gone.push_back(p);
    std::erase_if(pairs_, [&](const Pair& p) { return p.trigger == c || p.other == c; });
    for (auto& p : gone) {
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

// ---- queries -------------------------------------------------------------------------

namespace {

bool PassesFilter(const btBroadphaseProxy* proxy, bool includeTriggers) {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() == kRoleBody && static_cast<const BodyState*>(co->getUserPointer())->parts.empty())
        return false;
    if (!includeTriggers && (proxy->m_collisionFilterGroup & kTriggerGroup)) return false;
    return co->getUserIndex() == kRoleBody || co->getUserIndex() == kRoleCollider;
}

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
        if (co->getUserIndex() == kRoleBody && r.m_localShapeInfo) idx = r.m_localShapeInfo->m_triangleIndex;
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        childIndex = idx;
        return f;
    }
};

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
        btVector3 n =
            normalInWorld ? r.m_hitNormalLocal : co->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({co, idx, static_cast<float>(r.m_hitFraction), n});
        m_collisionObject = co;
        return m_closestHitFraction;  // keep looking along the whole ray
    }
};

void FillHit(const btCollisionObject* co, int child, Vec3 origin, Vec3 dir, float dist, const btVector3& n,
             RaycastHit& hit) {
    Collider* c = PhysicsWorld::ColliderOf(co, nullptr, child);
    hit.collider = c;
    hit.object = c ? c->gameObject() : nullptr;
    hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
    hit.distance = dist;
    hit.point = origin + dir * dist;
    hit.normal = FromBt(n).Normalized();
    hit.isTrigger = c && c->isTrigger && !dynamic_cast<CharacterController*>(c);
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, bool includeTriggers, RaycastHit& hit) {
    hit = RaycastHit{};
    if (!origin.IsFinite() || !dir.IsFinite() || std::isnan(maxDistance)) {
        Log::Warn(Str("physics: ray cast refused: non-finite origin ", origin, " or direction ", dir));
        return false;
    }
    Vec3 d = dir.Normalized();
    if (d == Vec3::Zero() || maxDistance <= 0) return false;
    SyncForQuery();
    float len = std::min(maxDistance, kHugeDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    ClosestHit cb(from, to, includeTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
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

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, bool includeTriggers) {
    std::vector<Collider*> out;
    if (!center.IsFinite() || !std::isfinite(radius)) {
        Log::Warn(Str("physics: sphere overlap refused: non-finite centre ", center, " or radius ", radius));
        return out;
    }
    if (radius < 0) return out;
    SyncForQuery();
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    btVector3 mn = ToBt(center) - btVector3(radius, radius, radius);
    btVector3 mx = ToBt(center) + btVector3(radius, radius, radius);
    CandidateCollector cands;
    broadphase_->aabbTest(mn, mx, cands);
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
                if (local.x < -radius || local.z < -radius || local.x > hf.size.x + radius ||
                    local.z > hf.size.y + radius)
                    continue;
                Vec3 n;
                float h = hf.SampleHeightAndNormal(local.x, local.z, n);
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
        for (Collider* c : touch.touched) found.push_back({c->physicsId(), c});
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& f : found)
        if (out.empty() || out.back() != f.second) out.push_back(f.second);
    return out;
}

Bounds PhysicsWorld::BoundsOf(const Collider* c) {
    CS* s = StateOf(c);
    if (!s || !s->valid || !s->shape) return {c->gameObject()->position(), Vec3::Zero()};
    btVector3 mn, mx;
    // An own collision object already carries the pose (a terrain's would be
    // worked out again from all its heights).
    btTransform t = s->object_ && !s->body ? s->object_->getWorldTransform() : ColliderTransform(*s);
    s->shape->getAabb(t, mn, mx);
    // Boxes, spheres and capsules report their exact extents (their margin is
    // inside them); meshes and terrains are padded by their small margin.
    Bounds b = Bounds::FromMinMax(FromBt(mn), FromBt(mx));
    return b;
}

void PhysicsWorld::PlaceController(CS& s, Vec3 capsuleCenter) {
    if (!s.object_) return;
    s.object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(capsuleCenter)));
    s.seenVersion = s.object->transformVersion();
    // The broadphase keeps a padded box around a walking controller and is told
    // only when the capsule leaves it: every query tests shapes exactly after it.
    btBroadphaseProxy* proxy = s.object_->getBroadphaseHandle();
    if (!proxy) return;
    btVector3 mn, mx;
    s.shape->getAabb(s.object_->getWorldTransform(), mn, mx);
    if (TestAabbAgainstAabb2(mn, mn, proxy->m_aabbMin, proxy->m_aabbMax) &&
        TestAabbAgainstAabb2(mx, mx, proxy->m_aabbMin, proxy->m_aabbMax))
        return;
    const btVector3 pad(kControllerPad, kControllerPad, kControllerPad);
    broadphase_->setAabb(proxy, mn - pad, mx + pad, dispatcher_.get());
    GridPlace(s.object_.get(), s.grid);
}

}  // namespace wh
