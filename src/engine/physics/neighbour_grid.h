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
    static constexpr float kCell = 4.0f;
    // Objects spanning more cells than this are kept in one list checked always.
    static constexpr int kMaxCells = 64;
    struct Footprint {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool large = false;
        bool in = false;
        bool operator==(const Footprint&) const = default;
    };
    void Place(btCollisionObject* o, const btVector3& mn, const btVector3& mx, Footprint& fp);
    void Remove(btCollisionObject* o, Footprint& fp);
    // Adds every object whose cells meet the box to out, each once.
    void Query(const btVector3& mn, const btVector3& mx, std::vector<btCollisionObject*>& out);
    // Adds every object whose cells meet the segment's cells to out, each once.
    void QuerySegment(const btVector3& from, const btVector3& to, std::vector<btCollisionObject*>& out);

  private:
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    static int CellOf(float v) {
        // Far-off values (a ray's end a kilometre out) stay within int.
        return static_cast<int>(std::clamp(std::floor(v / kCell), -1.0e9f, 1.0e9f));
    }
    void BeginQuery();
    void Take(btCollisionObject* o, std::vector<btCollisionObject*>& out) {
        if (o->getUserIndex3() == stamp_) return;
        o->setUserIndex3(stamp_);
        out.push_back(o);
    }
    void TakeCells(int x0, int z0, int x1, int z1, std::vector<btCollisionObject*>& out);
    std::unordered_map<int64_t, std::vector<btCollisionObject*>> cells_;
    std::vector<btCollisionObject*> large_;
    int stamp_ = 0;
};

}  // namespace wh
