// Heightfield: the terrain's height grid, shared by the terrain collider and
// the terrain mesh so that what is drawn is exactly what is walked on.
//
// Samples lie on a regular grid over [0, size.x] x [0, size.y] in the
// terrain's local x and z (the terrain object's position is the grid's
// corner); heights are in world units above that corner. Each cell is split
// into two triangles along the diagonal from (i+1, j) to (i, j+1), the way
// the physics heightfield is triangulated, and SampleHeight / Normal
// interpolate on those triangles.
//
//   Heightfield hf = Heightfield::FromFunction(257, 257, {256, 256},
//                                              [](float x, float z) { return 2 * std::sin(x * 0.1f); });
//   float y = hf.SampleHeight(10.5f, 3.0f);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/math.h"

namespace wh {

struct Heightfield {
    int width = 0;               // samples along x (at least 2)
    int depth = 0;               // samples along z (at least 2)
    Vec2 size{0, 0};             // extent along x (size.x) and z (size.y), world units
    std::vector<float> heights;  // width * depth values, row by row: heights[iz * width + ix]

    // Fills the grid with fn(x, z) at each sample (local coordinates).
    static Heightfield FromFunction(int width, int depth, Vec2 size,
                                    const std::function<float(float, float)>& fn);
    // Rolling hills: a deterministic sum of sines with the given amplitude and
    // wavelength, offset by the seed (amplitude 0 gives a flat field).
    static Heightfield Hills(int width, int depth, Vec2 size, float amplitude, float wavelength, int seed);
    static Heightfield Flat(int width, int depth, Vec2 size) {
        return FromFunction(width, depth, size, nullptr);
    }

    // Well-formed: enough samples, positive size, finite heights. `why` gets the reason.
    bool IsValid(std::string* why = nullptr) const;
    float cellSizeX() const { return width > 1 ? size.x / static_cast<float>(width - 1) : 0.0f; }
    float cellSizeZ() const { return depth > 1 ? size.y / static_cast<float>(depth - 1) : 0.0f; }
    // The sample at (ix, iz), indices clamped to the grid.
    float At(int ix, int iz) const;
    // Height at local (x, z), clamped to the grid's edges.
    float SampleHeight(float x, float z) const;
    // Upward unit normal of the triangle under local (x, z).
    Vec3 Normal(float x, float z) const;
    // Height and normal in one go.
    float SampleHeightAndNormal(float x, float z, Vec3& normal) const;
    float minHeight() const;
    float maxHeight() const;
};

}  // namespace wh
