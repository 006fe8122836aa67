// The scene's navigation mesh: gathered from the static colliders, built with
// Recast into a single Detour tile, queried for nearest points and paths.
// Built when a scene with agents loads, otherwise on the first query.
// A build made without the Recast/Detour sources (WH_NO_NAVMESH, a web build
// whose sources could not be fetched) has no navigation mesh: every build
// fails with one logged error, and agents find no path, as on a scene whose
// navmesh could not be built.
#ifndef WH_NO_NAVMESH
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "common/engine.h"
#include "common/log.h"
#include "common/nav.h"
#include "common/physics.h"
#include "engine/core/engine_module.h"
#include "engine/nav/nav_world.h"

namespace wh {

NavWorld::~NavWorld() {
    Reset();
}

// The query keeps a pointer to the mesh, so it goes first. Both pointers end up null, which makes
// a second call harmless. `attempted` stays as it was, so a reset alone does not make Ready build
// again.
void NavWorld::Reset() {
#ifndef WH_NO_NAVMESH
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
#endif
    query = nullptr;
    mesh = nullptr;
    built = false;
}

#ifdef WH_NO_NAVMESH

bool NavWorld::Build(Scene&, const NavMeshBuildSettings& in) {
    Reset();
    attempted = true;
    settings = in;
    // One flag for the whole process: later builds, of other scenes too, fail without logging.
    static bool told = false;
    if (!told) Log::Error("navmesh: this build has no Recast/Detour; agents find no path");
    told = true;
    return false;
}

bool NavWorld::Nearest(Vec3, Vec3, dtPolyRef& ref, Vec3&) const {
    // 0 is Detour's null polygon reference.
    ref = 0;
    return false;
}

bool NavWorld::Path(Vec3, Vec3, std::vector<Vec3>& corners) const {
    corners.clear();
    return false;
}

#else

namespace {

// A default dtQueryFilter passes a polygon only if at least one of its flag bits is set, so
// walkable polygons need this one to be found by Nearest and Path.
constexpr unsigned short kWalkFlag = 1;

// The triangle soup handed to Recast, in world space: three floats per vertex, three vertex
// indices per triangle. The bounds start inside out, so the first Add sets both ends.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3] = {1e30f, 1e30f, 1e30f};
    float bmax[3] = {-1e30f, -1e30f, -1e30f};
    int Add(Vec3 v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], v[i]);
            bmax[i] = std::max(bmax[i], v[i]);
        }
        return static_cast<int>(verts.size() / 3) - 1;
    }
    // Recast wants counter-clockwise triangles seen from above (its up is +y).
    void Tri(int a, int b, int c) {
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    }
    // Takes indices into `verts` and swaps two of them when the normal points down, so the winding
    // of the source does not matter. (0,0,0), (1,0,0), (0,0,1) has the normal (0,-1,0) and is
    // stored as a, c, b. An underside therefore counts as an upward face too.
    void TriUp(int a, int b, int c) {
        auto P = [&](int i) { return Vec3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]); };
        Vec3 n = Vec3::Cross(P(b) - P(a), P(c) - P(a));
        if (n.y >= 0)
            Tri(a, b, c);
        else
            Tri(a, c, b);
    }
};

// A box's twelve triangles from its eight corners (corner i has +x for bit 0,
// +y for bit 1, +z for bit 2), wound so every normal points out of the box:
// Recast takes the normal as (v1 - v0) x (v2 - v0) and walks on upward faces.
void AddBoxCorners(Geometry& g, const Vec3 (&corners)[8]) {
    int base = static_cast<int>(g.verts.size() / 3);
    Vec3 mid;
    for (Vec3 c : corners) {
        g.Add(c);
        mid += c * 0.125f;
    }
    // Each face lists its corners in order around the rim, so a-b-c and a-c-d cover it without
    // overlap. The winding in the table need not point outwards; the test below settles it for
    // each face.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        int a = base + f[0], b = base + f[1], c = base + f[2], d = base + f[3];
        Vec3 n = Vec3::Cross(corners[f[1]] - corners[f[0]], corners[f[2]] - corners[f[0]]);
        // Compares the normal with the direction from the box's middle to the face. For the top
        // face {2, 3, 7, 6} of an unrotated box the normal comes out as -y, so both triangles are
        // flipped. A mirroring scale is handled the same way.
        if (Vec3::Dot(n, corners[f[0]] - mid) >= 0) {
            g.Tri(a, b, c);
            g.Tri(a, c, d);
        } else {
            g.Tri(a, c, b);
            g.Tri(a, d, c);
        }
    }
}

void AddBox(Geometry& g, const SceneObject& o, Vec3 centre, Vec3 size) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 gives (0.5, -0.5, 0.5). Size and centre apply in
        // local space, before the object's own transform.
        Vec3 c(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        corners[i] = o.TransformPoint(centre + Vec3::Scale(c, size));
    }
    AddBoxCorners(g, corners);
}

// Appends the triangles of each collider that counts as fixed ground or obstacle, and returns
// false when there are none. The casts run from specific to general: a collider type without a
// branch of its own falls through to its bounds.
bool Gather(Scene& scene, Geometry& g) {
    for (Collider* c : scene.FindAll<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger) continue;
        if (dynamic_cast<CharacterController*>(c)) continue;
        if (c->object().GetComponentInParent<Rigidbody>()) continue;  // moving things are not ground
        const SceneObject& o = c->object();
        if (auto* t = dynamic_cast<TerrainCollider*>(c)) {
            const Heightfield& hf = t->heightfield();
            if (!hf.IsValid()) continue;
            // Terrain takes only the object's position; rotation and scale are not applied.
            // Samples are added row by row, so (ix, iz) becomes vertex base + iz * width + ix.
            Vec3 corner = o.position();
            int base = static_cast<int>(g.verts.size() / 3);
            for (int iz = 0; iz < hf.depth; ++iz)
                for (int ix = 0; ix < hf.width; ++ix)
                    g.Add(corner + Vec3(ix * hf.cellSizeX(), hf.At(ix, iz), iz * hf.cellSizeZ()));
            // The same split as the heightfield: along (ix+1, iz) - (ix, iz+1).
            for (int iz = 0; iz + 1 < hf.depth; ++iz)
                for (int ix = 0; ix + 1 < hf.width; ++ix) {
                    // With width 3, cell (1, 1) uses vertices 4, 5, 7 and 8 after base. The order
                    // i00, i01, i10 already faces up, so plain Tri is enough.
                    int i00 = base + iz * hf.width + ix, i10 = i00 + 1, i01 = i00 + hf.width, i11 = i01 + 1;
                    g.Tri(i00, i01, i10);
                    g.Tri(i10, i01, i11);
                }
        } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            AddBox(g, o, b->center, b->size);
        } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
            std::vector<Vec3> verts;
            std::vector<int> tris;
            if (!m->BuildTriangles(verts, tris)) continue;
            int base = static_cast<int>(g.verts.size() / 3);
            for (Vec3 v : verts) g.Add(o.TransformPoint(m->center + v));
            // The indices count from the collider's own first vertex, hence the added base. An
            // incomplete triple at the end is ignored.
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                g.TriUp(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
        } else {
            // Spheres and capsules block as their bounds.
            Bounds bb = c->bounds();
            // These bounds are already in world space, so the corners skip TransformPoint. They
            // keep the bit order AddBoxCorners expects.
            Vec3 mn = bb.min(), mx = bb.max();
            Vec3 corners[8];
            for (int i = 0; i < 8; ++i)
                corners[i] = {i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z};
            AddBoxCorners(g, corners);
        }
    }
    return !g.tris.empty();
}

}  // namespace

// Replaces whatever mesh the scene had; after a failure there is none. Recast's intermediate
// objects live only during the call, while `mesh` and `query` stay with the service.
bool NavWorld::Build(Scene& scene, const NavMeshBuildSettings& in) {
    Reset();
    // Set before the first early return, so a failed build also counts and Ready does not repeat
    // it on each query.
    attempted = true;
    auto t0 = std::chrono::steady_clock::now();
    NavMeshBuildSettings st = in;
    // Radius and height are filled in separately: a caller may fix one and leave the other to the
    // first agent, or to the defaults when there is no agent.
    if (st.agentRadius <= 0 || st.agentHeight <= 0) {
        const NavMeshAgent* agent = FirstAgent(scene);
        if (st.agentRadius <= 0) st.agentRadius = agent ? agent->radius : 0.5f;
        if (st.agentHeight <= 0) st.agentHeight = agent ? agent->height : 2.0f;
    }
    settings = st;
    Geometry g;
    if (!Gather(scene, g)) {
        Log::Warn("navmesh: the scene has no static colliders to walk on");
        return false;
    }
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    float extent = std::max(g.bmax[0] - g.bmin[0], g.bmax[2] - g.bmin[2]);
    // Half the agent's radius, but not below 0.1 and coarse enough for about 800 cells along the
    // longer side. Radius 0.5 gives 0.25 on a 100-unit scene and 0.5 on a 400-unit one.
    cfg.cs = st.cellSize > 0 ? st.cellSize : std::max({st.agentRadius * 0.5f, 0.1f, extent / 800.0f});
    cfg.ch = st.cellHeight > 0 ? st.cellHeight : 0.2f;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    // Rounding goes to the cautious side: height and radius up, climb down. With ch = 0.2, a
    // height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    // In cells; only walls are simplified (edges between regions are straight
    // already). A little above the usual 1.3, it smooths the jagged rims of
    // steep ground: about a fifth fewer polygons for a path search to walk
    // through, while the corners stay on the eroded outline.
    cfg.maxSimplificationError = 1.6f;
    // Areas count cells, so their world size follows cs: at 0.25, isolated regions under 64 cells
    // (4 square units) are dropped. Regions under 400 cells are merged into neighbours where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    // World units, unlike maxEdgeLen above, which is in cells.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, g.bmin);
    rcVcopy(cfg.bmax, g.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    const int nverts = static_cast<int>(g.verts.size() / 3), ntris = static_cast<int>(g.tris.size() / 3);
    bool ok = false;
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    // Runs once; each failing step breaks out to the shared cleanup below, which also accepts the
    // pointers still null at that point.
    do {
        if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            break;
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(), ntris,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                                  cfg.walkableClimb))
            break;
        // This filter must come first: it makes low steps walkable again, and would otherwise undo
        // what the ledge filter removes.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        chf = rcAllocCompactHeightfield();
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) break;
        // Shrinks the walkable area by the agent's radius, so path searches can treat the agent as
        // a point.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
        if (!rcBuildDistanceField(&ctx, *chf)) break;
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) break;
        cset = rcAllocContourSet();
        if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) break;
        pmesh = rcAllocPolyMesh();
        if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) break;
        dmesh = rcAllocPolyMeshDetail();
        if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                   *dmesh))
            break;
        if (pmesh->npolys == 0) break;
        // Polygons store 16-bit vertex indices, with 0xffff reserved as the empty mark.
        if (pmesh->nverts >= 0xffff) {
            Log::Warn(
                Str("navmesh: ", pmesh->nverts, " vertices are more than one tile holds; raise cellSize"));
            break;
        }
        for (int i = 0; i < pmesh->npolys; ++i)
            if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof(params));
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        // Detour takes these in world units, so the agent's sizes go in as they are, not the cell
        // counts in cfg.
        params.walkableHeight = st.agentHeight;
        params.walkableRadius = st.agentRadius;
        params.walkableClimb = st.agentMaxClimb;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) break;
        mesh = dtAllocNavMesh();
        // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds. If it fails, the buffer
        // is still ours to free, and Reset below frees the mesh.
        if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            break;
        }
        query = dtAllocNavMeshQuery();
        // 4096 caps the search nodes. A search that runs out returns the best partial path, which
        // Path handles.
        if (!query || dtStatusFailed(query->init(mesh, 4096))) break;
        ok = true;
    } while (false);
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok) {
        Reset();
        Log::Warn("navmesh: the build found no walkable area");
        return false;
    }
    // Set only once both objects are ready, so Nearest and Path can test `built` alone before
    // using `query`.
    built = true;
    buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

#endif  // WH_NO_NAVMESH

const NavMeshAgent* NavWorld::FirstAgent(Scene& scene) {
    if (NavMeshAgent* a = scene.FindFirst<NavMeshAgent>(true)) return a;
    for (SceneObject* t : SceneRuntime::TemplateObjects(scene))
        if (auto* a = t->GetComponent<NavMeshAgent>()) return a;
    return nullptr;
}

NavWorld& NavWorld::Ready(Scene& scene) {
    NavWorld& w = SceneRuntime::Service<NavWorld>(scene);
    if (!w.built && !w.attempted) w.Build(scene, {});
    return w;
}

#ifndef WH_NO_NAVMESH
// Searches the box p ± ext. Detour reports success even when the box holds no polygon, so the
// reference is checked as well. `out` is written only on success.
bool NavWorld::Nearest(Vec3 p, Vec3 ext, dtPolyRef& ref, Vec3& out) const {
    if (!built || !p.IsFinite()) return false;
    dtQueryFilter filter;
    float c[3] = {p.x, p.y, p.z}, e[3] = {ext.x, ext.y, ext.z}, n[3];
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, n)) || !ref) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it into
// straight legs. The first corner is the snapped start, which NavMeshAgent::Plan takes as already
// reached.
bool NavWorld::Path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!built) return false;
    dtPolyRef a, b;
    Vec3 pa, pb;
    Vec3 ext(2, 4, 2);
    if (!Nearest(from, ext, a, pa) || !Nearest(to, ext, b, pb)) return false;
    dtQueryFilter filter;
    static constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    float s[3] = {pa.x, pa.y, pa.z}, e[3] = {pb.x, pb.y, pb.z};
    if (dtStatusFailed(query->findPath(a, b, s, e, &filter, polys, &npolys, kMaxPolys)) || npolys == 0)
        return false;
    // Also true when the route needs more than kMaxPolys polygons, as Detour then returns its
    // first part. The end moves onto the last polygon so that the straight path stays within the
    // chain.
    if (polys[npolys - 1] != b) {
        // Only part of the way exists: go to the nearest reachable point.
        float closest[3];
        if (dtStatusFailed(query->closestPointOnPoly(polys[npolys - 1], e, closest, nullptr))) return false;
        e[0] = closest[0];
        e[1] = closest[1];
        e[2] = closest[2];
    }
    static constexpr int kMaxCorners = 256;
    float straight[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(
            query->findStraightPath(s, e, polys, npolys, straight, nullptr, nullptr, &n, kMaxCorners)) ||
        n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return true;
}

#endif  // WH_NO_NAVMESH

// ---- NavMesh -----------------------------------------------------------------------

bool NavMesh::Build(Scene& scene, const NavMeshBuildSettings& settings) {
    return SceneRuntime::Service<NavWorld>(scene).Build(scene, settings);
}

bool NavMesh::IsBuilt(Scene& scene) {
    // FindService rather than Ready, so asking does not set off a build.
    auto* w = SceneRuntime::FindService<NavWorld>(scene);
    return w && w->built;
}

bool NavMesh::SamplePosition(Scene& scene, Vec3 p, Vec3& out, float maxDistance) {
    if (!p.IsFinite() || !std::isfinite(maxDistance) || maxDistance < 0) return false;
    NavWorld& w = NavWorld::Ready(scene);
    dtPolyRef ref;
    Vec3 n;
    if (!w.Nearest(p, Vec3(maxDistance, maxDistance, maxDistance), ref, n)) return false;
    // The search box reaches further at its corners than maxDistance. With a limit of 1, a point
    // offset by (0.8, 0.8, 0) lies in the box but is 1.13 away, and is refused.
    if (Vec3::Distance(n, p) > maxDistance) return false;
    out = n;
    return true;
}

bool NavMesh::CalculatePath(Scene& scene, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    // Cleared before the checks, so a refused request does not leave the caller an old path.
    corners.clear();
    if (!from.IsFinite() || !to.IsFinite()) return false;
    return NavWorld::Ready(scene).Path(from, to, corners);
}

// Builds the navmesh while a scene loads (behind its loading picture) when
// the scene has agents or templates that will bring some: built on the first
// path request instead, it would cost that frame the whole build.
class NavModule : public EngineModule {
  public:
    void OnSceneLoaded(Scene& s) override {
        if (NavWorld::FirstAgent(s)) SceneRuntime::Service<NavWorld>(s).Build(s, {});
    }
};

WH_ENGINE_MODULE(NavModule, 210);

}  // namespace wh
