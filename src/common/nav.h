// Navigation for game code: the scene's navigation mesh (built with Recast
// when a scene loads, from its static colliders: terrain, static meshes and
// boxes) and NavMeshAgent, a path planner that tells its character where to go.
//
//   auto* agent = enemy->AddComponent<NavMeshAgent>();
//   agent->SetDestination(target);
//   character->MoveToPosition(enemy->position() + agent->desiredVelocity(), ...);
//
// The agent plans only: it never moves its object. Its position is its
// object's position; as the object walks (by its own motor), the agent drops
// the corners it has reached and its desired velocity points at the next one.
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

// How the navmesh is built. Zero for agentRadius/agentHeight means: take them
// from the first NavMeshAgent of the scene (else 0.5 and 2).
struct NavMeshBuildSettings {
    float agentRadius = 0;
    float agentHeight = 0;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0;           // 0: chosen from the radius and the world's size
    float cellHeight = 0.2f;
};

class NavMesh {
  public:
    // (Re)builds the scene's navmesh from its static colliders now. The engine
    // does this when a scene loads; false (with a log line) when nothing is walkable.
    static bool Build(Scene& scene, const NavMeshBuildSettings& settings = {});
    static bool IsBuilt(Scene& scene);
    // The nearest point of the navmesh within maxDistance of p.
    static bool SamplePosition(Scene& scene, Vec3 p, Vec3& out, float maxDistance);
    // The corners of the shortest path from `from` to `to` (both snapped to the
    // navmesh), first corner = start. False when there is no path.
    static bool CalculatePath(Scene& scene, Vec3 from, Vec3 to, std::vector<Vec3>& corners);
};

class NavMeshAgent : public Component {
    WH_COMPONENT(NavMeshAgent, Component)
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second (for the character's turning)
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;  // true: desired velocity reads zero, the path is kept

    // Plans a path from the object's position to the navmesh point nearest to
    // `target`. False (and no path) when either end is off the navmesh.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    // Toward the next corner at `speed`; zero without a path, when stopped, or
    // within stoppingDistance of the end.
    Vec3 desiredVelocity() const;
    bool hasPath() const;
    // Along the path from the object's position to the end (infinity without a path).
    float remainingDistance() const;
    // The corner the agent heads for now (its position without a path).
    Vec3 steeringTarget() const;
    // The corners still ahead, the next first.
    std::vector<Vec3> corners() const;
    void ResetPath();

    void OnDestroy() override;

  private:
    void Advance() const;  // drops the corners the object has reached; replans when off the path
    bool Plan(Vec3 from, Vec3 target) const;
    Vec3 destination_;
    mutable Vec3 lastCorner_;         // where the current leg of the path starts
    mutable std::vector<Vec3> path_;  // remaining corners, the next first
    mutable uint64_t seenVersion_ = 0;
    mutable bool hasPath_ = false;
};

}  // namespace wh
