// The collider components (box, sphere, capsule, mesh, terrain), their scene
// data, world bounds, and the scene-wide queries of Physics.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/log.h"
#include "engine/physics/physics_world.h"

namespace wh {

// Lets scene data describe each collider shape and ties a component's life to its scene's
// PhysicsWorld. Enabling a collider adds it to the world; disabling or destroying it takes it out
// again, and state_ marks the time between. Bounds and the attached body are answered from that
// state, so they depend on the collider being in the world. Mesh and terrain colliders also turn
// their fields into geometry, checked or cached here. The Physics functions at the end hold no
// state and forward to the world of the scene they are given.
WH_REGISTER_COMPONENT(Collider);
WH_REGISTER_COMPONENT(BoxCollider);
WH_REGISTER_COMPONENT(SphereCollider);
WH_REGISTER_COMPONENT(CapsuleCollider);
WH_REGISTER_COMPONENT(MeshCollider);
WH_REGISTER_COMPONENT(TerrainCollider);

void Collider::Describe(ClassBuilder& d) {
    d.Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("meetsTriggers", &Collider::meetsTriggers);
}
void BoxCollider::Describe(ClassBuilder& d) {
    d.Field("size", &BoxCollider::size);
}
void SphereCollider::Describe(ClassBuilder& d) {
    d.Field("radius", &SphereCollider::radius);
}
void CapsuleCollider::Describe(ClassBuilder& d) {
    d.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}
void MeshCollider::Describe(ClassBuilder& d) {
    d.Field("mesh", &MeshCollider::mesh)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
}
void TerrainCollider::Describe(ClassBuilder& d) {
    d.Field("width", &TerrainCollider::width, Limits{2, 2049})
        .Field("depth", &TerrainCollider::depth, Limits{2, 2049})
        .Field("size", &TerrainCollider::size)
        .Field("heights", &TerrainCollider::heights)
        .Field("hillsAmplitude", &TerrainCollider::hillsAmplitude)
        .Field("hillsWavelength", &TerrainCollider::hillsWavelength)
        .Field("seed", &TerrainCollider::seed);
}

// ---- Bounds ------------------------------------------------------------------------

bool Bounds::Contains(Vec3 p) const {
    // Both ends are inclusive, so a zero-size box still contains its own centre.
    Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    // Two boxes meet only if their ranges overlap on all three axes. Touching counts: 0..1 and
    // 1..2 on x overlap at 1.
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const {
    // Clamping each axis on its own returns a point inside the box unchanged. std::clamp requires
    // min not to exceed max, so the size must not be negative.
    Vec3 mn = min(), mx = max();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z)};
}

// ---- Collider ------------------------------------------------------------------------

Collider::Collider() = default;

Collider::~Collider() {
    // Catches a collider destroyed while it still has world state. The world keeps colliders by
    // pointer and dereferences them in its own destructor, so none may stay behind. The object,
    // scene or world may already be gone here, hence the chain of checks.
    if (state_ && gameObject() && gameObject()->scene())
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(*gameObject()->scene()))
            w->RemoveCollider(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(scene()).AddCollider(this);
}

void Collider::OnDisable() {
    if (auto* w = SceneRuntime::FindService<PhysicsWorld>(scene())) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
    // Only a collider that still has world state needs removing, and the scene may have no world
    // by now.
    if (state_)
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(scene())) w->RemoveCollider(this);
}

Bounds Collider::bounds() const {
    if (state_)
        if (auto* w = SceneRuntime::FindService<PhysicsWorld>(scene())) return w->BoundsOf(this);
    // Not in the world (disabled, or its object is inactive): a point at its centre.
    return {object().TransformPoint(center), Vec3::Zero()};
}

Rigidbody* Collider::attachedRigidbody() const {
    // Null also while the collider is out of the world, even if its object has a Rigidbody.
    return state_ && state_->body ? state_->body->rb : nullptr;
}

// ---- MeshCollider -----------------------------------------------------------------------

bool MeshCollider::BuildTriangles(std::vector<Vec3>& verts, std::vector<int>& tris, std::string* why) const {
    // The outputs may already be filled when this returns false, so callers must go by the result
    // and not by whether the lists are empty. The reason is optional.
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    verts.clear();
    tris.clear();
    std::string name = mesh;
    // Names match in any case, so "Cube" and "cube" are the same. The unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "cube") {
        // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
        // 101) is (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            verts.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        // Two triangles per face, in the order -z, +z, -y, +y, -x, +x. The winding makes each
        // cross product of edges point outward; keep it when editing.
        tris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    } else if (name == "plane") {
        verts = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
        // Wound so that the cross product of the edges points up, along +y.
        tris = {0, 2, 1, 1, 2, 3};
    } else if (name == "quad") {
        verts = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
        tris = {0, 2, 1, 1, 2, 3};
    } else if (!name.empty()) {
        return fail("unknown mesh '" + mesh + "' (Cube, Plane or Quad, or give vertices and triangles)");
    } else {
        // The component's own lists are used only when no mesh is named; a built-in name wins over
        // them.
        verts = vertices;
        tris = triangles;
        if (verts.empty() || tris.empty()) return fail("no mesh, vertices or triangles");
        if (tris.size() % 3 != 0) return fail("triangles need three indices each");
        for (Vec3 v : verts)
            if (!v.IsFinite()) return fail("a vertex is not finite");
        // The sign is tested before the upper limit, and the size is cast to int so the comparison
        // stays signed. With 4 vertices, 0 to 3 pass.
        for (int i : tris)
            if (i < 0 || i >= static_cast<int>(verts.size()))
                return fail(Str("triangle index ", i, " is out of range"));
    }
    return true;
}

// ---- TerrainCollider --------------------------------------------------------------------

void TerrainCollider::SetHeightfield(const Heightfield& hf) {
    width = hf.width;
    depth = hf.depth;
    size = hf.size;
    heights = hf.heights;
    hillsAmplitude = 0;
    // Copying into heights can reuse its buffer, leaving pointer and size as they were. The key in
    // heightfield() would then still match, so the cache is dropped explicitly.
    cacheValid_ = false;
}

const Heightfield& TerrainCollider::heightfield() const {
    // The key holds the address and length of heights, not its contents, which keeps this check
    // cheap on every call.
    bool same = cacheValid_ && keyData_ == heights.data() && keySize_ == heights.size() &&
                keyInts_[0] == width && keyInts_[1] == depth && keyInts_[2] == seed &&
                keyFloats_[0] == size.x && keyFloats_[1] == size.y && keyFloats_[2] == hillsAmplitude &&
                keyFloats_[3] == hillsWavelength;
    if (same) return cache_;
    // Explicit heights win; the hills settings matter only while heights is empty.
    if (!heights.empty()) {
        cache_.width = width;
        cache_.depth = depth;
        cache_.size = size;
        cache_.heights = heights;
    } else {
        cache_ = Heightfield::Hills(width, depth, size, hillsAmplitude, hillsWavelength, seed);
    }
    cacheValid_ = true;
    // Rises with each rebuild, so a changed number means the cached field was refilled. The
    // returned reference stays the same object throughout.
    ++generation_;
    keyData_ = heights.data();
    keySize_ = heights.size();
    keyInts_[0] = width;
    keyInts_[1] = depth;
    keyInts_[2] = seed;
    keyFloats_[0] = size.x;
    keyFloats_[1] = size.y;
    keyFloats_[2] = hillsAmplitude;
    keyFloats_[3] = hillsWavelength;
    return cache_;
}

float TerrainCollider::SampleHeight(Vec3 p) const {
    // Only the position is taken off, so rotation and scale play no part. With the terrain at (10,
    // 2, 0), a point at x = 13 samples x = 3, and a height of 5 there gives 7.
    Vec3 o = position();
    return heightfield().SampleHeight(p.x - o.x, p.z - o.z) + o.y;
}

// ---- Physics queries ----------------------------------------------------------------------

bool Physics::Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      bool includeTriggers) {
    return PhysicsWorld::Of(scene).Raycast(origin, direction, maxDistance, includeTriggers, hit);
}

bool Physics::Raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers) {
    // For callers who only need a yes or no; the hit is discarded.
    RaycastHit hit;
    return PhysicsWorld::Of(scene).Raycast(origin, direction, maxDistance, includeTriggers, hit);
}

bool Physics::Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance,
                      bool includeTriggers) {
    return PhysicsWorld::Of(scene).Raycast(ray.origin, ray.direction, maxDistance, includeTriggers, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance,
                                            bool includeTriggers) {
    return PhysicsWorld::Of(scene).RaycastAll(origin, direction, maxDistance, includeTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, Vec3 center, float radius, bool includeTriggers) {
    return PhysicsWorld::Of(scene).OverlapSphere(center, radius, includeTriggers);
}

Vec3 Physics::gravity(Scene& scene) {
    return PhysicsWorld::Of(scene).gravity();
}
void Physics::SetGravity(Scene& scene, Vec3 g) {
    // The world refuses a non-finite vector with a warning and keeps the old gravity. Otherwise it
    // also updates bodies that use gravity.
    PhysicsWorld::Of(scene).SetGravity(g);
}
void Physics::SyncTransforms(Scene& scene) {
    PhysicsWorld::Of(scene).Sync();
}

}  // namespace wh
