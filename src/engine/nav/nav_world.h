// The per-scene navmesh state (Detour mesh and query). Only engine/nav uses it.
#pragma once

#ifdef WH_NO_NAVMESH
// A build without Recast/Detour (see navmesh.cpp): the types stay as names.
using dtPolyRef = unsigned int;
class dtNavMesh;
class dtNavMeshQuery;
#else
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#endif

#include <vector>

#include "common/nav.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"

namespace wh {

class NavWorld : public SceneService {
  public:
    ~NavWorld() override;
    bool Build(Scene& scene, const NavMeshBuildSettings& settings);
    void Reset();
    // The scene's navmesh, built on first use when the load did not build it.
    static NavWorld& Ready(Scene& scene);
    // The agent whose size the navmesh is built for: the scene's first one,
    // else the first one its templates carry; null when there is none.
    static const NavMeshAgent* FirstAgent(Scene& scene);
    bool Nearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& out) const;
    bool Path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    bool built = false;
    bool attempted = false;
    double buildSeconds = 0;
    NavMeshBuildSettings settings;
};

}  // namespace wh
