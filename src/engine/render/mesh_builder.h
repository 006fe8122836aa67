// CPU meshes of the primitives and the terrain: positions, colours and
// texture coordinates in triangle lists. Normals are not stored: the shader
// derives one per face, which gives the flat-shaded low-poly look for free.
//
// Sizes follow the usual engine conventions: box 1x1x1 and sphere of
// diameter 1 centred on the origin; capsule and cylinder 2 high with radius
// 0.5; cone 1 high with its base of radius 0.5 at y = -0.5; plane 10x10 on
// x/z facing up; quad 1x1 on x/y facing -z.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/math.h"

namespace wh {

class Terrain;

struct MeshVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;
    void AddTri(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    void ComputeBounds();
};

// False for an unknown primitive name.
bool BuildPrimitive(const std::string& name, int segments, MeshData& out);
// The terrain's grid in its object's local space, coloured by height and
// slope: the cells [x0, x1) x [z0, z1) (a chunk; all cells by default),
// sampling every `step`-th grid point (distant chunks use coarser steps).
void BuildTerrain(const Terrain& t, MeshData& out, int x0 = 0, int z0 = 0, int x1 = 1 << 30, int z1 = 1 << 30,
                  int step = 1);

}  // namespace wh
