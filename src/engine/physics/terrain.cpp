// Heightfield sampling on the same triangles the physics heightfield uses.
#include "common/terrain.h"

#include <algorithm>
#include <cmath>

namespace wh {

// Builds grids of heights from a function or a sum of waves, validates them, and reads height and
// normal between samples. Heights lie row by row, x running fastest, with coordinates measured
// from the grid's corner. SampleHeight and Normal both go through SampleHeightAndNormal, so they
// agree on the triangle under a point. Positions off the grid are clamped to its edge.
Heightfield Heightfield::FromFunction(int width, int depth, Vec2 size,
                                      const std::function<float(float, float)>& fn) {
    Heightfield h;
    h.width = width;
    h.depth = depth;
    h.size = size;
    // A side with fewer than two samples has no cell; the heights stay empty and IsValid rejects
    // the grid.
    if (width < 2 || depth < 2) return h;
    h.heights.assign(static_cast<size_t>(width) * static_cast<size_t>(depth), 0.0f);
    if (!fn) return h;
    const float cx = h.cellSizeX(), cz = h.cellSizeZ();
    for (int iz = 0; iz < depth; ++iz)
        for (int ix = 0; ix < width; ++ix)
            h.heights[static_cast<size_t>(iz) * width + ix] = fn(ix * cx, iz * cz);
    return h;
}

Heightfield Heightfield::Hills(int width, int depth, Vec2 size, float amplitude, float wavelength, int seed) {
    // The negated test also catches a NaN wavelength, and zero never reaches the division below.
    if (amplitude == 0 || !(wavelength > 0)) return Flat(width, depth, size);
    const float k = 2.0f * kPi / wavelength;
    // Phases from the seed, so two seeds give two landscapes.
    const float p1 = static_cast<float>((seed * 7919) % 360) * kDeg2Rad;
    const float p2 = static_cast<float>((seed * 104729) % 360) * kDeg2Rad;
    const float p3 = static_cast<float>((seed * 1299709) % 360) * kDeg2Rad;
    return FromFunction(width, depth, size, [=](float x, float z) {
        float v = std::sin(x * k + p1) * std::cos(z * k * 0.8f + p2) +
                  0.5f * std::sin((x + z) * k * 1.7f + p3) + 0.25f * std::cos((x - z) * k * 3.1f + p1);
        // The waves sum to between -1.75 and 1.75, mapped here to 0 up to amplitude: with
        // amplitude 4, a v of 0 gives 2.
        return amplitude * 0.5f * (v + 1.75f) / 1.75f;
    });
}

// Reports the first failed check through why, which may be null and is left untouched on success.
bool Heightfield::IsValid(std::string* why) const {
    auto fail = [&](const char* m) {
        if (why) *why = m;
        return false;
    };
    if (width < 2 || depth < 2) return fail("a heightfield needs at least 2 x 2 samples");
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return fail("a heightfield needs a positive, finite size");
    if (heights.size() != static_cast<size_t>(width) * static_cast<size_t>(depth))
        return fail("the heights do not match width x depth");
    for (float h : heights)
        if (!std::isfinite(h)) return fail("a height is not a finite number");
    return true;
}

float Heightfield::At(int ix, int iz) const {
    if (heights.empty() || width < 1 || depth < 1) return 0;
    ix = std::clamp(ix, 0, width - 1);
    iz = std::clamp(iz, 0, depth - 1);
    return heights[static_cast<size_t>(iz) * width + ix];
}

float Heightfield::SampleHeightAndNormal(float x, float z, Vec3& normal) const {
    normal = Vec3::Up();
    if (width < 2 || depth < 2 || heights.size() != static_cast<size_t>(width) * depth) return 0;
    const float cx = cellSizeX(), cz = cellSizeZ();
    float gx = std::clamp(x / cx, 0.0f, static_cast<float>(width - 1));
    float gz = std::clamp(z / cz, 0.0f, static_cast<float>(depth - 1));
    // std::clamp lets NaN through, and converting NaN to int is undefined.
    if (!std::isfinite(gx)) gx = 0;
    if (!std::isfinite(gz)) gz = 0;
    // The last sample belongs to the last cell: with width 5, gx 4 gives ix 3 and fx 1, so ix + 1
    // stays in the row.
    int ix = std::min(static_cast<int>(gx), width - 2);
    int iz = std::min(static_cast<int>(gz), depth - 2);
    float fx = gx - ix, fz = gz - iz;
    const float* row0 = &heights[static_cast<size_t>(iz) * width];
    const float* row1 = row0 + width;
    float h00 = row0[ix], h10 = row0[ix + 1], h01 = row1[ix], h11 = row1[ix + 1];
    float h, dx, dz;
    // The diagonal from h10 to h01 splits the cell, and both formulas agree along it, so the
    // surface has no crack. With h00 0, h10 4 and h01 2, the point (0.25, 0.25) gives 1.5.
    if (fx + fz <= 1.0f) {
        dx = h10 - h00;
        dz = h01 - h00;
        h = h00 + fx * dx + fz * dz;
    } else {
        dx = h11 - h01;
        dz = h11 - h10;
        h = h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    }
    // Rise per cell over cell size is the slope: a rise of 3 across a cell of 4, level in z, gives
    // the normal (-0.6, 0.8, 0).
    float nx = -dx / cx, nz = -dz / cz;
    float inv = 1.0f / std::sqrt(nx * nx + 1.0f + nz * nz);
    normal = Vec3(nx * inv, inv, nz * inv);
    return h;
}

float Heightfield::SampleHeight(float x, float z) const {
    Vec3 n;
    return SampleHeightAndNormal(x, z, n);
}

Vec3 Heightfield::Normal(float x, float z) const {
    Vec3 n;
    SampleHeightAndNormal(x, z, n);
    return n;
}

// Scans every height on each call; an empty grid gives 0.
float Heightfield::minHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float Heightfield::maxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

}  // namespace wh
