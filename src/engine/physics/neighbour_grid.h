// The neighbour grid: a uniform grid over x and z of collision objects by
// their bounds. The physics world keeps two: one of every solid object except
// terrains (the character mover's and the trigger pass's neighbour query) and
// one of the trigger volumes (the trigger index, which Bullet's world does not
// hold). Bullet's tree could answer these too, but a herd of controllers or a
// swarm of projectiles that move every frame keeps that tree busy and deep;
// the grid answers in a few cell lookups whatever their number. Only
// engine/physics includes this header.
#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace wh {

class NeighbourGrid {
  public:
    static constexpr float kCell = 2.0f;
    // Objects spanning more cells than this are kept in one list checked always.
    static constexpr int kMaxCells = 64;
    // Where an object is: its cells and its record in the grid's pool.
    struct Footprint {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool large = false;
        bool in = false;
        int proxy = -1;
        bool SameCells(const Footprint& o) const {
            return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1 && large == o.large;
        }
    };
    // Puts the object in the cells its bounds meet and keeps the bounds.
    void Place(btCollisionObject* o, const btVector3& mn, const btVector3& mx, Footprint& fp);
    void Remove(btCollisionObject* o, Footprint& fp);
    // Adds every object whose kept bounds meet the box to out, each once.
    void Query(const btVector3& mn, const btVector3& mx, std::vector<btCollisionObject*>& out);
    // Adds every object whose cells meet the segment's cells to out, each once.
    void QuerySegment(const btVector3& from, const btVector3& to, std::vector<btCollisionObject*>& out);

  private:
    // One record per object, in one dense pool: a query reads the cells and
    // these records only, and touches an object's own memory only once its
    // bounds meet the box (a crowd's objects lie all over the heap).
    struct Proxy {
        btVector3 mn, mx;
        btCollisionObject* object = nullptr;
        int stamp = 0;  // the last query that reported it
    };
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    static int CellOf(float v) {
        // Far-off values (a ray's end a kilometre out) stay within int.
        return static_cast<int>(std::clamp(std::floor(v / kCell), -1.0e9f, 1.0e9f));
    }
    void BeginQuery();
    void Take(int index, std::vector<btCollisionObject*>& out) {
        Proxy& p = pool_[static_cast<size_t>(index)];
        if (p.stamp == stamp_) return;
        p.stamp = stamp_;
        if (bounded_ && !TestAabbAgainstAabb2(qmn_, qmx_, p.mn, p.mx)) return;
        out.push_back(p.object);
    }
    void TakeCells(int x0, int z0, int x1, int z1, std::vector<btCollisionObject*>& out);
    void Unlink(int index, const Footprint& fp);
    // The cells near the origin (kWindow x kWindow of them, 512 m across)
    // sit in one flat array, found without hashing; cells farther out in a
    // map. The array is made on the first placement in it.
    static constexpr int kWindow = 256;
    static bool InWindow(int x, int z) {
        return x >= -kWindow / 2 && x < kWindow / 2 && z >= -kWindow / 2 && z < kWindow / 2;
    }
    std::vector<int>* CellAt(int x, int z, bool make);
    std::vector<std::vector<int>> window_;
    std::unordered_map<int64_t, std::vector<int>> cells_;
    size_t placed_ = 0;  // cell entries, in the window and the map
    std::vector<int> large_;
    std::vector<Proxy> pool_;
    std::vector<int> free_;
    int stamp_ = 0;
    bool bounded_ = false;  // the running query keeps only what meets qmn_..qmx_
    btVector3 qmn_, qmx_;
};

}  // namespace wh
