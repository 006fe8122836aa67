// PathRequests: spreads the navmesh path plans of a crowd over frames. Each
// frame serves at most kPathsPerFrame plans; a request made while the budget
// lasts (and nobody is waiting) is planned at once, the others wait in line
// and are served first, oldest first, in the next frames. A request made again
// while it waits keeps its place and plans to the newest destination.
//
//   PathRequests::Of(scene()).Request(agent, goal, clock().frameCount());
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "common/nav.h"
#include "common/scene.h"

namespace wh {

class PathRequests : public GameSceneService {
  public:
    static constexpr int kPathsPerFrame = 8;

    static PathRequests& Of(Scene& scene) { return scene.GameService<PathRequests>(); }

    // Sets the agent's destination now, or as soon as the budget allows. The
    // first request of a frame serves the line first (with no agent it only
    // serves the line).
    void Request(NavMeshAgent* agent, Vec3 destination, int64_t frame);
    // Agents waiting for their plan.
    size_t waiting() const { return line_.size(); }
    // Plans made in the current frame.
    int servedThisFrame() const { return served_; }

  private:
    struct Entry {
        Ref<NavMeshAgent> agent;
        uint64_t id;  // the agent's object (ids are never reused)
    };
    void BeginFrame(int64_t frame);
    std::deque<Entry> line_;
    std::unordered_map<uint64_t, Vec3> destination_;  // of the agents in line
    int64_t frame_ = -1;
    int served_ = 0;
};

}  // namespace wh
