// The neighbour grid: a uniform grid over x and z of every solid collision
// object except terrains, the character mover's neighbour query. Bullet's tree
// answers it too, but a herd of controllers that move every frame keeps that
// tree busy and deep; the grid answers in a few cell lookups whatever the
// herd's size. Only engine/physics includes this header.
#pragma once

#include <btBulletCollisionCommon.h>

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
    // Calls out for every object whose cells meet the box, each once.
    void Query(const btVector3& mn, const btVector3& mx, std::vector<btCollisionObject*>& out);

  private:
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    static int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
    std::unordered_map<int64_t, std::vector<btCollisionObject*>> cells_;
    std::vector<btCollisionObject*> large_;
    int stamp_ = 0;
};

}  // namespace wh
