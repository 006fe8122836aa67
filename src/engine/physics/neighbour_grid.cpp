// The neighbour grid's cells (placing, removing and querying objects), and
// how the physics world keeps an object's place in it.
#include "engine/physics/neighbour_grid.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace wh {

using namespace physics_detail;

// Files collision objects by their x and z bounds so that a query reads nearby records instead of
// testing them all. Place gives an object a slot in the pool and lists the slot's index in each
// cell it spans, or in one separate list when it spans too many. Queries gather indices from both
// and pass them to Take, whose stamps drop repeats. The caller holds the Footprint and must hand
// back the same one each time, because Unlink finds the old entries through it.
void NeighbourGrid::Place(btCollisionObject* o, const btVector3& mn, const btVector3& mx, Footprint& fp) {
    if (fp.proxy < 0) {
        if (free_.empty()) {
            fp.proxy = static_cast<int>(pool_.size());
            pool_.emplace_back();
        } else {
            fp.proxy = free_.back();
            free_.pop_back();
        }
        pool_[static_cast<size_t>(fp.proxy)] = Proxy{mn, mx, o, 0};
    } else {
        Proxy& p = pool_[static_cast<size_t>(fp.proxy)];
        p.mn = mn;
        p.mx = mx;
    }
    Footprint next;
    next.x0 = CellOf(mn.x());
    next.z0 = CellOf(mn.z());
    next.x1 = CellOf(mx.x());
    next.z1 = CellOf(mx.z());
    // Bounds from 0 to 17 on both axes cover cells 0 to 8, so 9 x 9 = 81 cells, over the limit of
    // 64. The product is taken in 64 bits because far-off bounds can span about a billion cells a
    // side.
    next.large = static_cast<int64_t>(next.x1 - next.x0 + 1) * (next.z1 - next.z0 + 1) > kMaxCells;
    next.in = true;
    next.proxy = fp.proxy;
    // The record already has the new bounds, so a move within the same cells needs no relisting.
    if (fp.in && fp.SameCells(next)) return;
    // This has to come before fp is overwritten, as the old cells are known only from it.
    if (fp.in) Unlink(fp.proxy, fp);
    if (next.large) {
        large_.push_back(fp.proxy);
    } else {
        for (int x = next.x0; x <= next.x1; ++x)
            for (int z = next.z0; z <= next.z1; ++z) {
                CellAt(x, z, true)->push_back(fp.proxy);
                ++placed_;
            }
    }
    fp = next;
}

std::vector<int>* NeighbourGrid::CellAt(int x, int z, bool make) {
    if (InWindow(x, z)) {
        // Shifts cells -128..127 to 0..255, so cell (0, 0) is at 128 * 256 + 128 = 32896.
        const int64_t wx = static_cast<int64_t>(x) + kWindow / 2, wz = static_cast<int64_t>(z) + kWindow / 2;
        if (window_.empty()) {
            if (!make) return nullptr;
            window_.resize(static_cast<size_t>(kWindow) * kWindow);
        }
        return &window_[static_cast<size_t>(wz * kWindow + wx)];
    }
    if (make) return &cells_[Key(x, z)];
    auto it = cells_.find(Key(x, z));
    return it == cells_.end() ? nullptr : &it->second;
}

void NeighbourGrid::Unlink(int index, const Footprint& fp) {
    if (fp.large) {
        std::erase(large_, index);
        return;
    }
    for (int x = fp.x0; x <= fp.x1; ++x)
        for (int z = fp.z0; z <= fp.z1; ++z) {
            std::vector<int>* v = CellAt(x, z, false);
            if (!v) continue;
            for (size_t i = 0; i < v->size(); ++i)
                if ((*v)[i] == index) {
                    (*v)[i] = v->back();
                    // Order within a cell carries no meaning, so the last entry fills the gap.
                    v->pop_back();
                    --placed_;
                    break;
                }
            // Dropping emptied map cells keeps the map from growing as objects roam; v dangles
            // afterwards.
            if (v->empty() && !InWindow(x, z)) cells_.erase(Key(x, z));
        }
}

void NeighbourGrid::Remove(btCollisionObject*, Footprint& fp) {
    // A footprint never placed, or already removed, has no slot, so a repeated call does nothing.
    if (fp.proxy < 0) return;
    if (fp.in) Unlink(fp.proxy, fp);
    // The slot stays in the pool so that other indices remain valid; the null object makes the
    // full scan in TakeCells skip it.
    pool_[static_cast<size_t>(fp.proxy)].object = nullptr;
    free_.push_back(fp.proxy);
    fp = Footprint{};
}

void NeighbourGrid::BeginQuery() {
    // Objects spanning several cells are reported once: each record carries
    // the stamp of the last query that reported it.
    if (++stamp_ == 0) {
        for (Proxy& p : pool_) p.stamp = 0;
        stamp_ = 1;
    }
}

void NeighbourGrid::TakeCells(int x0, int z0, int x1, int z1, std::vector<btCollisionObject*>& out) {
    // A box wider than the grid holds objects (a lake's trigger, a wide
    // sweep): reading every record is cheaper than visiting its cells.
    const int64_t area = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1);
    const int64_t live = static_cast<int64_t>(pool_.size() - free_.size());
    // With 60 live records, a box of 10 x 10 cells scans the pool instead.
    if (area > 4 * kMaxCells || area > live) {
        for (size_t i = 0; i < pool_.size(); ++i)
            if (pool_[i].object) Take(static_cast<int>(i), out);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            if (const std::vector<int>* v = CellAt(x, z, false))
                for (int i : *v) Take(i, out);
        }
}

void NeighbourGrid::Query(const btVector3& mn, const btVector3& mx, std::vector<btCollisionObject*>& out) {
    BeginQuery();
    bounded_ = true;
    qmn_ = mn;
    qmx_ = mx;
    // Large objects are in no cell, so they are checked here whatever the box.
    for (int i : large_) Take(i, out);
    if (placed_ > 0) TakeCells(CellOf(mn.x()), CellOf(mn.z()), CellOf(mx.x()), CellOf(mx.z()), out);
    bounded_ = false;
}

void NeighbourGrid::QuerySegment(const btVector3& from, const btVector3& to,
                                 std::vector<btCollisionObject*>& out) {
    BeginQuery();
    for (int i : large_) Take(i, out);
    if (placed_ == 0) return;
    // The segment in pieces no longer than a cell across: each piece's box
    // meets at most 2 x 2 cells, so a long ray costs cells along it, not the
    // area of its bounding box.
    const btVector3 d = to - from;
    const float across = std::max(std::fabs(d.x()), std::fabs(d.z()));
    // A segment 7 across gives ceil(3.5) = 4 pieces; a vertical one still gets 1.
    const int pieces = std::clamp(static_cast<int>(std::ceil(across / kCell)), 1, 1 << 20);
    btVector3 a = from;
    for (int i = 1; i <= pieces; ++i) {
        // Each end is measured from the start, so rounding does not build up, and the last is
        // exactly to.
        const btVector3 b = i == pieces ? to : from + d * (static_cast<btScalar>(i) / pieces);
        TakeCells(CellOf(std::min(a.x(), b.x())), CellOf(std::min(a.z(), b.z())),
                  CellOf(std::max(a.x(), b.x())), CellOf(std::max(a.z(), b.z())), out);
        a = b;
    }
}

void PhysicsWorld::GridPlace(btCollisionObject* o, NeighbourGrid::Footprint& fp) {
    const btBroadphaseProxy* bp = o->getBroadphaseHandle();
    // Without a broadphase proxy there are no bounds to read, and fp stays as it was.
    if (!bp) return;
    grid_.Place(o, bp->m_aabbMin, bp->m_aabbMax, fp);
}

}  // namespace wh
