// PathRequests: a per-frame budget of navmesh path plans with a waiting line.
#include "ai/path_requests.h"

namespace wh {

// Serves waiting agents before the newcomer: the first Request of a new frame resets the budget
// and works through line_, which keeps the order while destination_ keeps the newest goal. An
// agent that no longer exists is dropped without costing budget.
void PathRequests::BeginFrame(int64_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    served_ = 0;
    while (!line_.empty() && served_ < kPathsPerFrame) {
        Entry e = line_.front();
        line_.pop_front();
        auto it = destination_.find(e.id);
        Vec3 goal = it != destination_.end() ? it->second : Vec3::Zero();
        if (it != destination_.end()) destination_.erase(it);
        if (NavMeshAgent* a = e.agent.get()) {
            a->SetDestination(goal);
            ++served_;
        }
    }
}

void PathRequests::Request(NavMeshAgent* agent, Vec3 destination, int64_t frame) {
    BeginFrame(frame);
    if (!agent) return;
    const uint64_t id = agent->object().id();
    if (auto it = destination_.find(id); it != destination_.end()) {
        it->second = destination;  // keeps its place in line
        return;
    }
    // With an empty line, ten agents asking in one new frame get eight plans at once and two
    // places in line.
    if (line_.empty() && served_ < kPathsPerFrame) {
        agent->SetDestination(destination);
        ++served_;
        return;
    }
    line_.push_back({agent, id});
    destination_[id] = destination;
}

}  // namespace wh
