// NavMeshAgent: plans a path on the scene's navmesh and tells its character
// which way to go. It never moves its object: as the object walks, the corners
// it reaches are dropped, and a path it strays far from is planned again.
#include <cmath>
#include <limits>

#include "common/log.h"
#include "common/nav.h"
#include "engine/nav/nav_world.h"

namespace wh {

WH_REGISTER_COMPONENT(NavMeshAgent);

void NavMeshAgent::Describe(ClassBuilder& d) {
    d.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Op("ResetPath", &NavMeshAgent::ResetPath);
}

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

namespace {

float Flat(Vec3 a, Vec3 b) {
    return Vec2::Distance({a.x, a.z}, {b.x, b.z});
}

// Horizontal distance from p to the segment a-b.
float FlatToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec2 P(p.x, p.z), A(a.x, a.z), B(b.x, b.z);
    Vec2 ab = B - A;
    float len2 = ab.SqrLength();
    float t = len2 > 1e-12f ? mathf::Clamp01(Vec2::Dot(P - A, ab) / len2) : 0.0f;
    return Vec2::Distance(P, A + ab * t);
}

}  // namespace

bool NavMeshAgent::Plan(Vec3 from, Vec3 target) const {
    std::vector<Vec3> corners;
    if (!NavMesh::CalculatePath(scene(), from, target, corners) || corners.empty()) return false;
    lastCorner_ = corners.front();
    path_.assign(corners.begin() + 1, corners.end());
    if (path_.empty()) path_.push_back(corners.front());
    hasPath_ = true;
    return true;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!target.IsFinite()) {
        Log::Warn(Str("navmesh: refused a non-finite destination on '", object().Path(), "'"));
        return false;
    }
    if (!Plan(position(), target)) {
        ResetPath();
        return false;
    }
    destination_ = path_.back();
    seenVersion_ = object().transformVersion();
    return true;
}

void NavMeshAgent::Advance() const {
    if (!hasPath_) return;
    uint64_t v = object().transformVersion();
    if (v == seenVersion_) return;
    seenVersion_ = v;
    Vec3 p = position();
    const float reach = std::max(0.1f, radius * 0.5f);
    // Drop the corners already reached (the last one is the destination; it stays).
    while (path_.size() > 1) {
        bool reached = Flat(p, path_[0]) <= reach;
        // Passed it: closer to the leg after it than the corner is wide.
        bool passed = FlatToSegment(p, path_[0], path_[1]) <= reach &&
                      Vec2::Dot(Vec2(p.x - path_[0].x, p.z - path_[0].z),
                                Vec2(path_[1].x - path_[0].x, path_[1].z - path_[0].z)) > 0;
        if (!reached && !passed) break;
        lastCorner_ = path_.front();
        path_.erase(path_.begin());
    }
    // Far off the current leg (pushed, or teleported): plan again from here.
    if (FlatToSegment(p, lastCorner_, path_[0]) > std::max(1.0f, 2 * radius)) {
        Vec3 dest = destination_;
        if (!Plan(p, dest)) hasPath_ = false;
    }
}

Vec3 NavMeshAgent::desiredVelocity() const {
    Advance();
    if (!hasPath_ || isStopped || !isActiveAndEnabled()) return Vec3::Zero();
    Vec3 p = position();
    float remaining = remainingDistance();
    if (remaining <= std::max(stoppingDistance, 0.05f)) return Vec3::Zero();
    Vec3 to = path_.front() - p;
    to.y = 0;
    Vec3 dir = to.Normalized();
    return dir * speed;
}

bool NavMeshAgent::hasPath() const {
    Advance();
    return hasPath_;
}

float NavMeshAgent::remainingDistance() const {
    Advance();
    if (!hasPath_) return std::numeric_limits<float>::infinity();
    Vec3 p = position();
    float d = Flat(p, path_.front());
    for (size_t i = 1; i < path_.size(); ++i) d += Flat(path_[i - 1], path_[i]);
    return d;
}

Vec3 NavMeshAgent::steeringTarget() const {
    Advance();
    return hasPath_ ? path_.front() : position();
}

std::vector<Vec3> NavMeshAgent::corners() const {
    Advance();
    return hasPath_ ? path_ : std::vector<Vec3>{};
}

void NavMeshAgent::ResetPath() {
    path_.clear();
    hasPath_ = false;
}

void NavMeshAgent::OnDestroy() {
    ResetPath();
}

}  // namespace wh
