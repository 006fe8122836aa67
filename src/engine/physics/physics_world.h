// The per-scene physics world on Bullet: one btDiscreteDynamicsWorld holding
// a collision object per static and controller collider and one rigid body
// per Rigidbody with solid colliders (those as a compound shape).
//
// What never pairs in the simulation stays out of Bullet's world: trigger
// volumes and bodies with no solid collider (projectiles and the like). A
// swarm of them would keep Bullet's broadphase busy moving proxies and
// finding pairs only to refuse them. Triggers live in the world's own
// trigger index (a NeighbourGrid), which the trigger pass, ray casts and
// overlaps read; such bodies are integrated by the world itself, with
// Bullet's own body operations, as Bullet would integrate a body that
// touches nothing.
//
// Components register themselves from OnEnable and leave from OnDisable; the
// world rebuilds what they describe, keeps poses in sync with their objects
// (SceneObject::transformVersion), steps the simulation, writes dynamic poses
// back and raises the trigger callbacks. The character mover and the queries
// use it too. Only engine/physics includes this header.
//
// The world's code is split by purpose:
//   physics_world.cpp        construction, teardown, gravity, shared helpers
//   world_shapes.cpp         collider shapes and their poses
//   world_registration.cpp   adding and removing colliders and bodies, rebuilds
//   world_step.cpp           pose sync, the step and the write-back
//   world_triggers.cpp       trigger pairs and their callbacks, the trigger index
//   world_overlap.cpp        exact overlap tests for simple shape pairs
//   world_queries.cpp        ray casts, sphere overlaps, bounds
//   neighbour_grid.cpp       the character mover's neighbour grid
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/physics.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"
#include "engine/physics/neighbour_grid.h"

namespace wh {

namespace physics_detail {

// Collision groups: who pairs with whom in the simulation. Controllers pair
// with nothing there (they move by sweeps); dynamic bodies touch everything
// solid. Triggers are not in Bullet's world at all (the world's own pass
// tests them); their group only marks them.
enum Group : int {
    kStaticGroup = 1,
    kDynamicGroup = 2,
    kKinematicGroup = 4,
    kCharacterGroup = 8,
    kTriggerGroup = 16,
    kSolidGroups = kStaticGroup | kDynamicGroup | kKinematicGroup | kCharacterGroup,
};

// What a collision object's user index says its user pointer is.
enum ObjectRole : int { kRoleCollider = 1, kRoleBody = 2 };  // ColliderState, BodyState

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Terrain, Controller };

// Every value a collider's shape and placement depend on; a change rebuilds it.
struct ShapeKey {
    float f[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint64_t extra = 0;
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

// Shapes thinner than this are built this thin.
constexpr float kMinExtent = 1e-4f;

struct BodyState;

struct ColliderState {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    uint64_t id = 0;
    ShapeKind kind = ShapeKind::Box;
    // Controllers: the upright capsule as other movers meet it, kept up to
    // date as it is placed and beside the first fields, so that a neighbour in
    // a herd costs its mover one cache line here.
    struct Capsule {
        Vec3 centre;
        float radius = 0;  // the collision radius
        float reach = 0;   // the radius plus the room the character keeps
        float half = 0;    // its centre to the centre of its bottom sphere
    } capsule;
    ShapeKey key;
    bool valid = false;  // the shape could be built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btVector3> meshVerts;
    std::vector<int> meshTris;
    std::vector<float> terrainHeights;
    Heightfield terrain;  // terrains only: the grid as built
    Vec3 terrainOrigin;   // world position of the grid's corner
    // Own collision object (static, trigger, controller); null while the shape
    // is part of a rigid body's compound.
    std::unique_ptr<btCollisionObject> collisionObject;
    BodyState* body = nullptr;  // the rigid body this collider belongs to
    btTransform localToBody;    // placement inside the body (trigger parts too)
    uint64_t seenVersion = 0;
    bool inWorld = false;  // in Bullet's world (triggers never are)
    // Its cells in the neighbour grid (solids) or in the trigger index (triggers).
    NeighbourGrid::Footprint grid;
    btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // triggers: the bounds it is indexed by
};

struct BodyState {
    Rigidbody* rb = nullptr;
    SceneObject* object = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body with no solid collider
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> parts;     // solid colliders in the compound
    std::vector<ColliderState*> triggers;  // trigger colliders riding on the body
    uint64_t seenVersion = 0;
    bool kinematic = false;
    bool hasMoveTarget = false;
    btTransform moveTarget;
    float builtMass = 0;
    bool builtFreeze = false, builtGravity = true, builtContinuous = false;
    float builtDrag = -1, builtAngularDrag = -1;
    // In Bullet's world: only a body with a solid collider is; one without
    // meets nothing there and is moved by PhysicsWorld::StepLoneBodies.
    bool inWorld = false;
    // Lone bodies: the damping factors of one step of dampDt seconds.
    float dampDt = 0, linearKeep = 1, angularKeep = 1;
    NeighbourGrid::Footprint grid;
};

// The simulation's hold on the physics components: the state each one is tied
// to, and the motion a body keeps while it is out of the world. Game code has
// neither.
struct Access {
    static ColliderState* State(const Collider& c) { return c.state_; }
    static void Bind(Collider& c, ColliderState* s, uint64_t id) {
        c.state_ = s;
        c.physicsId_ = id;
    }
    static BodyState* State(const Rigidbody& rb) { return rb.state_; }
    static void Bind(Rigidbody& rb, BodyState* s) { rb.state_ = s; }
    static Vec3& StoredVelocity(Rigidbody& rb) { return rb.storedVelocity_; }
    static Vec3& StoredAngularVelocity(Rigidbody& rb) { return rb.storedAngularVelocity_; }
};

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Refuses a non-finite value with one log line naming what it was for.
bool CheckFinite(Vec3 v, const char* what, const SceneObject* obj);
bool CheckFinite(float v, const char* what, const SceneObject* obj);

inline bool FiniteTransform(const SceneObject* o) {
    return o->position().IsFinite() && o->rotation().IsFinite() && o->lossyScale().IsFinite();
}

// The shape kind of a collider, and every value its shape and placement depend on.
ShapeKind KindOf(const Collider* c);
ShapeKey KeyOf(const Collider* c, ShapeKind kind, const SceneObject* o);

// Refreshes a controller's capsule record from its component and collision object.
void UpdateCapsule(ColliderState& s);

// Whether two shapes at these poses touch, answered exactly for boxes, spheres
// and capsules (capsule against box excepted); Unknown for every other pair.
enum class Overlap { No, Yes, Unknown };
Overlap SimpleOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                      const btTransform& tb);

// Collects the collision objects whose broadphase bounds meet a box.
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
                             const btCollisionObjectWrapper* w1, int, int index1) override;
};

}  // namespace physics_detail

class PhysicsWorld : public SceneService {
  public:
    // Made by SceneRuntime::Service, which hands over the scene it belongs to.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& s) { return SceneRuntime::Service<PhysicsWorld>(s); }

    // Registration (from the components' OnEnable / OnDisable / OnDestroy).
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    // Before a step or a query: shape changes, moved objects, kinematic targets.
    void Sync();
    // Sync once per frame for queries (and after every step).
    void SyncForQuery();
    void Step(float dt);
    // Stops every callback (the scene is being unloaded).
    void SetUnloading() { unloading_ = true; }

    btDiscreteDynamicsWorld* world() { return world_.get(); }
    // The most room any character controller of this world has asked to keep
    // from the others (the movers widen their searches by it).
    float maxPersonalSpace = 0;
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    // Queries.
    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, bool includeTriggers, RaycastHit& hit);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, bool includeTriggers);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, bool includeTriggers);

    // The collider a collision object (and, for compounds, a child shape) stands for.
    static Collider* ColliderOf(const btCollisionObject* o, const btCollisionShape* childShape,
                                int childIndex);
    Bounds BoundsOf(const Collider* c);

    // Pose helpers.
    static btTransform ObjectTransform(const SceneObject* o);
    // The world transform of a collider's own collision object.
    btTransform ColliderTransform(const physics_detail::ColliderState& s) const;

    // Controllers keep their collision object in step with their moves.
    void PlaceController(physics_detail::ColliderState& s, Vec3 capsuleCenter);

    // Every static terrain of the world (the controller's exact ground query).
    const std::vector<physics_detail::ColliderState*>& terrains() const { return terrains_; }
    uint64_t frameOfLastSync() const { return lastSyncFrame_; }
    NeighbourGrid& neighbours() { return grid_; }

  private:
    using CS = physics_detail::ColliderState;
    using BS = physics_detail::BodyState;
    bool BuildShape(CS& s);
    void Detach(CS& s);  // out of the world / out of its body
    void Attach(CS& s);  // into the world as its own object or into its body
    void RebuildBody(BS& b);
    void DestroyBody(BS& b);
    void RehomeObject(SceneObject* o);
    void UpdateTriggers();
    void ExitPairsOf(Collider* c);
    // Integrates the bodies that are out of Bullet's world over one step.
    void StepLoneBodies(float dt);
    void WriteBack(BS& b);
    // Puts a trigger's collision object where its pose says in the trigger index.
    void PlaceTrigger(CS& s);
    // Adds every trigger the segment may hit to a ray callback (after Bullet's rayTest).
    void RayTestTriggers(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vec3 gravity_{0, -9.81f, 0};

    uint64_t nextId_ = 0;
    std::unordered_map<Collider*, std::unique_ptr<CS>> colliders_;
    std::vector<CS*> order_;  // creation order (ids ascending)
    std::unordered_map<Rigidbody*, std::unique_ptr<BS>> bodies_;
    // The bodies in the order they joined: the passes over them walk this
    // list, so that they visit memory in the order it was handed out.
    std::vector<BS*> bodyOrder_;
    std::vector<CS*> terrains_;
    std::vector<CS*> triggers_;

    struct Pair {
        Ref<Collider> trigger;  // the trigger side (the lower id when both are)
        Ref<Collider> other;
        uint64_t a = 0, b = 0;  // ids, for ordering
        bool entered = false;   // its Enter was delivered
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Pair> pairs_;  // current overlaps, sorted
    NeighbourGrid grid_;
    NeighbourGrid triggerGrid_;  // the trigger index
    int worldBodies_ = 0;        // bodies in Bullet's world
    void GridPlace(btCollisionObject* o, NeighbourGrid::Footprint& fp);
    bool unloading_ = false;
    int64_t lastSyncFrame_ = -1;
    Scene& scene_;

  public:
    CS* StateOf(const Collider* c) {
        auto it = colliders_.find(const_cast<Collider*>(c));
        return it == colliders_.end() ? nullptr : it->second.get();
    }
    BS* StateOf(const Rigidbody* rb) {
        auto it = bodies_.find(const_cast<Rigidbody*>(rb));
        return it == bodies_.end() ? nullptr : it->second.get();
    }
};

// Calls fn on every enabled component of an active object, on a snapshot so
// that callbacks may remove components and objects. The trigger pass calls
// this for both sides of every pair every step: the snapshot of an object of
// a few components stays on the stack.
template <typename Fn>
void ForEachLiveComponentOf(SceneObject* o, Fn&& fn) {
    if (!o || !o->activeInHierarchy()) return;
    constexpr size_t kOnStack = 8;
    const size_t n = o->components().size();
    std::array<Ref<Component>, kOnStack> few;
    std::vector<Ref<Component>> many;
    if (n > kOnStack) many.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Component* c = o->components()[i].get();
        if (n > kOnStack)
            many.emplace_back(c);
        else
            few[i] = c;
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = n > kOnStack ? many[i].get() : few[i].get();
        if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace wh
