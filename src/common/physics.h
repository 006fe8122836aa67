// Physics for game code: colliders, rigid bodies, the character controller,
// trigger volumes and scene-wide queries (ray cast, sphere overlap, gravity).
// The simulation lives in engine/physics (Bullet); nothing here needs it.
//
//   auto* box = obj->AddComponent<BoxCollider>();   box->size = {2, 1, 2};
//   auto* rb = obj->AddComponent<Rigidbody>();      rb->mass = 3;
//   rb->AddForce({0, 500, 0}, ForceMode::Impulse);
//
//   auto* cc = fox->AddComponent<CharacterController>();
//   cc->Move(direction * speed * clock().deltaTime());   // collide and slide
//   if (cc->isGrounded()) ...
//
//   RaycastHit hit;
//   if (Physics::Raycast(scene(), origin, Vec3::Down(), hit, 1000)) ground = hit.point;
//   for (Collider* c : Physics::OverlapSphere(scene(), centre, 2.0f)) ...
//
// Rules the engine keeps:
// - A collider on an object without a Rigidbody is static: it follows its
//   object when the object moves (resynced before each physics step and on the
//   first query of a frame). With an enabled Rigidbody on the same object the
//   colliders form that body's shape; kinematic bodies follow their object,
//   dynamic ones write their pose back after every step.
// - Trigger colliders never push anything. OnTriggerEnter, OnTriggerStay (every
//   physics step) and OnTriggerExit go to the components of both objects when
//   a trigger overlaps another collider and at least one side has a Rigidbody
//   or is a CharacterController. Exit is raised too when either side is
//   disabled, deactivated or removed.
// - The character controller is itself a collider (a capsule). It collides
//   with colliders but not with triggers, and pushes no rigid body by itself:
//   game code pushes from OnControllerColliderHit.
// - Non-finite positions, velocities, forces and sizes are refused with one
//   log line and never reach the simulation.
// - Removing objects or components inside any physics callback is safe.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"
#include "common/terrain.h"

namespace wh {

class Rigidbody;
class CharacterController;
namespace physics_detail {
struct ColliderState;
struct BodyState;
struct Access;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size on each axis
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const;
    bool Intersects(const Bounds& o) const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;
    static Bounds FromMinMax(Vec3 mn, Vec3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

// Base of every collider. `center` is in the object's local space; the shape
// scales with the object's lossy scale.
class Collider : public Component {
    WH_COMPONENT(Collider, Component)
  protected:
    Collider();  // only the concrete colliders below are made

  public:
    ~Collider() override;

    Vec3 center;
    bool isTrigger = false;
    // A trigger that leaves this off pairs only with solid colliders and
    // controllers, never with other triggers (a swarm of missiles that ignore
    // triggers then costs nothing among itself).
    bool meetsTriggers = true;

    // World bounds of the shape as it stands in the physics world now (the
    // shape computed from the object's transform when it is not in the world).
    Bounds bounds() const;
    // The enabled Rigidbody this collider belongs to, if any.
    Rigidbody* attachedRigidbody() const;
    // The nearest point of the collider's bounds to p.
    Vec3 ClosestPointOnBounds(Vec3 p) const { return bounds().ClosestPoint(p); }
    // Stable creation order of colliders in the physics world (0 when not in it).
    uint64_t physicsId() const { return physicsId_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics_detail::Access;  // the simulation's side (engine/physics)
    physics_detail::ColliderState* state_ = nullptr;
    uint64_t physicsId_ = 0;
};

class BoxCollider : public Collider {
    WH_COMPONENT(BoxCollider, Collider)
  public:
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
    WH_COMPONENT(SphereCollider, Collider)
  public:
    float radius = 0.5f;
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
    WH_COMPONENT(CapsuleCollider, Collider)
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, including the caps
    Axis direction = Axis::Y;
};

// A static triangle mesh: a primitive by name ("Cube", "Plane" 10 x 10 in x
// and z, "Quad" 1 x 1 in x and y) or its own vertices and triangles (three
// indices per triangle). On a dynamic Rigidbody it acts as its convex hull.
class MeshCollider : public Collider {
    WH_COMPONENT(MeshCollider, Collider)
  public:
    std::string mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // The triangles this collider uses (from the primitive or the lists);
    // false with a reason when the data are bad.
    bool BuildTriangles(std::vector<Vec3>& verts, std::vector<int>& tris, std::string* why = nullptr) const;
};

// A heightfield terrain whose grid corner is the object's position. Scene data
// give either `heights` (width x depth values, row by row along x) or rolling
// hills (`hillsAmplitude`, `hillsWavelength`, `seed`); neither gives flat ground.
// The renderer builds its terrain mesh from heightfield() so they match.
class TerrainCollider : public Collider {
    WH_COMPONENT(TerrainCollider, Collider)
  public:
    int width = 65;  // samples along x and z, 2..2049 in scene data
    int depth = 65;
    Vec2 size{64, 64};
    std::vector<float> heights;
    float hillsAmplitude = 0;
    float hillsWavelength = 16;
    int seed = 0;

    // Replaces the grid (sets width, depth, size and heights).
    void SetHeightfield(const Heightfield& hf);
    // The grid described by the fields (built once and cached until they change).
    const Heightfield& heightfield() const;
    // World height of the terrain at world (x, z); the edge height outside it.
    float SampleHeight(Vec3 worldPosition) const;

  private:
    mutable Heightfield cache_;
    mutable bool cacheValid_ = false;
    mutable uint64_t generation_ = 0;  // bumped whenever the cached grid is rebuilt
    mutable const float* keyData_ = nullptr;
    mutable size_t keySize_ = 0;
    mutable int keyInts_[3] = {0, 0, 0};
    mutable float keyFloats_[4] = {0, 0, 0, 0};

  public:
    // Changes whenever heightfield() was rebuilt (the physics world rebuilds
    // its shape then). Editing `heights` in place keeps the same buffer: call
    // SetHeightfield (or change a field) to make the change seen.
    uint64_t heightfieldGeneration() const {
        heightfield();
        return generation_;
    }
};

// How AddForce / AddTorque / AddExplosionForce change the motion:
//   Force          continuous force (mass-dependent), over the next physics step
//   Acceleration   continuous acceleration (mass-independent)
//   Impulse        instant change of momentum (mass-dependent)
//   VelocityChange instant change of velocity (mass-independent)
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
    WH_COMPONENT(Rigidbody, Component)
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;  // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    // Continuous collision detection for fast, small bodies (projectiles).
    bool continuous = false;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);
    // Centre of mass in world space (the object's position for now).
    Vec3 worldCenterOfMass() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // The explosion push: a force of `explosionForce` scaled by how close the
    // body is to `explosionPosition` (linearly to 0 at `explosionRadius`; no
    // falloff when the radius is 0), along the direction from the explosion
    // centre lowered by `upwardsModifier` to the body's nearest point, applied
    // at that point. Bodies beyond the radius are untouched.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
    // Kinematic bodies move there in the next step (pushing dynamic ones);
    // dynamic bodies are placed there at once.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics_detail::Access;  // the simulation's side (engine/physics)
    physics_detail::BodyState* state_ = nullptr;
    // Motion kept while the body is not in the world (disabled, or not yet built).
    Vec3 storedVelocity_;
    Vec3 storedAngularVelocity_;
};

// Which sides of the controller's capsule touched something in its last move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
inline bool HasFlag(CollisionFlags f, CollisionFlags bit) {
    return (f & bit) != CollisionFlags::None;
}

// A capsule moved by displacements that slides along colliders (the mover of
// characters). Its axis is the object's y axis; `center` is local; radius and
// height are in world units (the object's scale does not change them).
class CharacterController : public Collider {
    WH_COMPONENT(CharacterController, Collider)
  public:
    CharacterController();

    float radius = 0.5f;
    float height = 2.0f;             // end to end, including the caps
    float stepOffset = 0.3f;         // highest ledge it climbs without jumping
    float slopeLimit = 45.0f;        // steepest walkable slope, degrees
    float skinWidth = 0.08f;         // gap kept to what it touches
    float minMoveDistance = 0.001f;  // shorter moves are not made
    float slopeSlideSpeed = 4.0f;    // units per second down ground steeper than the slope limit
    // Room kept from other characters beyond the two radii (0 .. 0.5): the
    // animals' bodies reach past their upright capsules front and back.
    float personalSpace = 0.2f;

    // Moves by `motion` (world units), sliding along what it meets; returns the
    // sides that touched. Raises OnControllerColliderHit on the object's
    // components for each collider touched, after the move.
    CollisionFlags Move(Vec3 motion);
    // Moves at `speed` (units per second, y ignored) for this frame's delta
    // time with gravity applied; returns whether it ends grounded.
    bool SimpleMove(Vec3 speed);

    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The actual displacement of the last move over the delta time.
    Vec3 velocity() const { return velocity_; }
    // Ground normal under the controller after its last move (up when airborne).
    Vec3 groundNormal() const { return groundNormal_; }

  private:
    float simpleMoveFallSpeed_ = 0;  // SimpleMove's own vertical speed
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_;
    Vec3 groundNormal_{0, 1, 0};
};

// A collider touched by a character controller's move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;   // the collider's object
    Rigidbody* rigidbody = nullptr;  // the collider's body, if any
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;    // unit direction of the whole move that hit it
    float moveLength = 0;  // length of the whole move
    SceneObject* gameObject() const { return object; }
};

// A ray-cast hit. The pointers are valid until objects are next removed.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    bool isTrigger = false;
    SceneObject* gameObject() const { return object; }
};

// Scene-wide queries. Every one takes the scene whose physics world it asks
// (components pass scene()). Triggers count unless a call says otherwise.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit of the ray within maxDistance.
    static bool Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = kInfinity, bool includeTriggers = true);
    static bool Raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        bool includeTriggers = true);
    static bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        bool includeTriggers = true);
    // Every hit of the ray (one per collider), nearest first.
    static std::vector<RaycastHit> RaycastAll(Scene& scene, Vec3 origin, Vec3 direction,
                                              float maxDistance = kInfinity, bool includeTriggers = true);
    // Every collider touching the sphere, in creation order of the colliders.
    static std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 center, float radius,
                                                bool includeTriggers = true);

    static Vec3 gravity(Scene& scene);
    static void SetGravity(Scene& scene, Vec3 g);
    // Brings every collider's pose up to date with its object now (the engine
    // does it before each step and on the first query of a frame).
    static void SyncTransforms(Scene& scene);
};

}  // namespace wh

WH_ENUM_NAMES(wh::Axis, "X", "Y", "Z")
WH_ENUM_NAMES(wh::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration")
