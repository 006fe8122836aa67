// The neighbour grid's cells (placing, removing and querying objects), and
// how the physics world keeps an object's place in it.
#include "engine/physics/neighbour_grid.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

// Files collision objects under the 4-unit x/z cells their bounds cover, so a box query looks at
// few cells. The caller keeps each object's Footprint, the only record of where it was filed, and
// must pass the same one to Place and Remove. An unchanged footprint costs nothing; otherwise the
// object is removed by its old cells and filed anew. For example, x from -1 to 5 covers cells -1
// to 1.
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
                        // Order within a cell doesn't matter, so the last entry fills the gap.
                        // Place files an object once per cell, so one match is enough.
                        v[i] = v.back();
                        v.pop_back();
                        break;
                    }
                // Dropping empty cells stops the map growing as objects wander.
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
    // Large objects are reported wherever the box is, and out is appended to, not cleared. Treat
    // the results as candidates.
    for (btCollisionObject* o : large_) take(o);
    const int x0 = CellOf(mn.x()), x1 = CellOf(mx.x()), z0 = CellOf(mn.z()), z1 = CellOf(mx.z());
    // Past 256 cells, walking the occupied cells replaces looking up each one; this takes objects
    // outside the box too.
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
    // Without a broadphase proxy there are no bounds to read, so the footprint stays as it was.
    if (!bp) return;
    grid_.Place(o, bp->m_aabbMin, bp->m_aabbMax, fp);
}

}  // namespace wh
