// Primitive and terrain meshes (see mesh_builder.h).
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "common/render.h"
#include "common/terrain.h"

namespace wh {

namespace {
// Builds vertex and index lists for named primitives and for rectangular pieces of terrain. Round
// primitives are profiles handed to Lathe, the box makes four corners per face, and flat ones go
// through AddTri. BuildTerrain samples the heightfield into a shared grid and bakes the ground
// colour into its vertices. Both builders empty the target first and compute the bounds last, from
// the finished vertices, so an unknown name or a heightfield too small for one cell leaves an
// empty mesh.
MeshVertex V(Vec3 p, float u, float v, Color c = Color::White()) {
    return {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v};
}

// A surface of revolution around y from a profile of (radius, y) points, as
// a shared grid of vertices (the shader derives flat face normals, so
// neighbouring faces may share corners).
void Lathe(MeshData& m, const std::vector<Vec2>& profile, int seg) {
    // Fewer than 3 segments would enclose no volume.
    seg = std::clamp(seg, 3, 64);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // One column more than there are segments: the first and last share a position but carry u = 0
    // and u = 1, so the texture does not run backwards across the last segment.
    const uint32_t cols = static_cast<uint32_t>(seg) + 1;
    for (size_t i = 0; i < profile.size(); ++i)
        for (int s = 0; s <= seg; ++s) {
            // The modulo gives the last column exactly the angle of the first, so rounding cannot
            // open a gap at the seam.
            float t = 2 * kPi * (s % seg) / seg;
            Vec2 a = profile[i];
            // The division requires a profile of at least two points.
            m.vertices.push_back(V({a.x * std::cos(t), a.y, a.x * std::sin(t)}, static_cast<float>(s) / seg,
                                   static_cast<float>(i) / (profile.size() - 1)));
        }
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(seg); ++s) {
            uint32_t v00 = base + i * cols + s, v01 = v00 + 1, v10 = v00 + cols, v11 = v10 + 1;
            // Where a ring shrinks to a point, one triangle of each quad has no area and is left
            // out. The threshold is there because sin(kPi) in floats is not exactly 0. Profiles
            // run from bottom to top, which makes the triangles face outwards.
            if (profile[i].x > 1e-6f) m.indices.insert(m.indices.end(), {v00, v10, v01});
            if (profile[i + 1].x > 1e-6f) m.indices.insert(m.indices.end(), {v01, v10, v11});
        }
}
}  // namespace

void MeshData::AddTri(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh away from the origin does not get the
    // origin into its box.
    boundsMin = boundsMax = {vertices[0].x, vertices[0].y, vertices[0].z};
    for (auto& v : vertices) {
        boundsMin = Vec3::Min(boundsMin, {v.x, v.y, v.z});
        boundsMax = Vec3::Max(boundsMax, {v.x, v.y, v.z});
    }
}

bool BuildPrimitive(const std::string& name, int seg, MeshData& m) {
    m = {};
    if (name == "box") {
        const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& f : n) {
            // u has to be an axis across the normal, or the cross product below would be zero;
            // only the top and bottom faces need the x axis.
            Vec3 u = std::fabs(f.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            // With v = f x u, u x v points along f again, so p0 to p3 run counterclockwise seen
            // from outside.
            Vec3 v = Vec3::Cross(f, u);
            Vec3 c = f * 0.5f;
            Vec3 p0 = c - u * 0.5f - v * 0.5f, p1 = c + u * 0.5f - v * 0.5f;
            Vec3 p2 = c + u * 0.5f + v * 0.5f, p3 = c - u * 0.5f + v * 0.5f;
            uint32_t b = static_cast<uint32_t>(m.vertices.size());
            m.vertices.insert(m.vertices.end(), {V(p0, 0, 0), V(p1, 1, 0), V(p2, 1, 1), V(p3, 0, 1)});
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    } else if (name == "sphere") {
        std::vector<Vec2> prof;
        // With seg = 16 this gives 9 bands and so 10 profile points, from the bottom pole at y =
        // -0.5 to the top one at 0.5.
        int rings = std::max(3, seg / 2 + 1);
        for (int i = 0; i <= rings; ++i) {
            float t = kPi * i / rings;
            prof.push_back({0.5f * std::sin(t), -0.5f * std::cos(t)});
        }
        Lathe(m, prof, seg);
    } else if (name == "capsule") {
        std::vector<Vec2> prof;
        // Two quarter arcs, centred at y = -0.5 and y = 0.5, each with its own widest ring. Lathe
        // joins those two rings into the straight side, and the whole reaches from y = -1 to 1.
        int rings = std::max(2, seg / 4);
        for (int i = 0; i <= rings; ++i) {
            float t = 0.5f * kPi * i / rings;
            prof.push_back({0.5f * std::sin(t), -0.5f - 0.5f * std::cos(t)});
        }
        for (int i = 0; i <= rings; ++i) {
            float t = 0.5f * kPi + 0.5f * kPi * i / rings;
            prof.push_back({0.5f * std::sin(t), 0.5f - 0.5f * std::cos(t)});
        }
        Lathe(m, prof, seg);
    } else if (name == "cylinder") {
        Lathe(m, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, seg);
    } else if (name == "cone") {
        Lathe(m, {{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, seg);
    } else if (name == "plane" || name == "quad") {
        bool plane = name == "plane";
        // A plane is 10 x 10 units flat in xz, a quad 1 x 1 upright in xy.
        float h = plane ? 5.0f : 0.5f;
        auto P = [&](float a, float b) { return plane ? Vec3{a, 0, b} : Vec3{a, b, 0}; };
        m.AddTri(V(P(-h, -h), 0, 0), V(P(h, -h), 1, 0), V(P(h, h), 1, 1));
        m.AddTri(V(P(-h, -h), 0, 0), V(P(h, h), 1, 1), V(P(-h, h), 0, 1));
    } else {
        return false;
    }
    m.ComputeBounds();
    return true;
}

void BuildTerrain(const Terrain& t, MeshData& m, int x0, int z0, int x1, int z1, int step) {
    m = {};
    const Heightfield& hf = t.heightfield();
    if (hf.width < 2 || hf.depth < 2) return;
    const int gx = hf.width, gz = hf.depth;
    // The clamps leave at least one cell whatever range is asked for: with gx = 65, x0 = x1 = 64
    // becomes 63 to 64.
    x0 = std::clamp(x0, 0, gx - 2), z0 = std::clamp(z0, 0, gz - 2);
    x1 = std::clamp(x1, x0 + 1, gx - 1), z1 = std::clamp(z1, z0 + 1, gz - 1);
    step = std::max(1, step);
    // Sample positions of this chunk: every step-th point, and the far edge.
    std::vector<int> xs, zs;
    // From 0 to 10 with step 4 the samples are 0, 4, 8 and 10. The far edge is kept even off the
    // step, so chunks that meet there share that line.
    for (int x = x0; x < x1; x += step) xs.push_back(x);
    xs.push_back(x1);
    for (int z = z0; z < z1; z += step) zs.push_back(z);
    zs.push_back(z1);
    const int nx = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
    const float sx = hf.cellSizeX(), sz = hf.cellSizeZ();
    // Vertices stay relative to the terrain; this offset serves only the comparison with
    // waterLevel.
    const float baseY = t.gameObject() ? t.gameObject()->position().y : 0.0f;
    auto P = [&](int x, int z) { return Vec3{x * sx, hf.At(x, z), z * sz}; };
    // A hash of the grid point, not a random number, so a rebuild or a neighbouring chunk gets the
    // same shade for the same point. The unsigned products wrap, and the result lies between -0.04
    // and 0.04.
    auto jitter = [](int x, int z) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h & 0xff) / 255.0f - 0.5f) * 0.08f;
    };
    // A shared grid: each triangle takes the colour of its provoking (last)
    // vertex, coloured from the cell it provokes, so faces stay distinct.
    m.vertices.reserve(static_cast<size_t>(nx) * nz);
    m.indices.reserve(static_cast<size_t>(nx - 1) * (nz - 1) * 6);
    const float uvScale = 1.0f / 8.0f;
    for (int z : zs)
        for (int x : xs) {
            // No cell starts at the last row or column, so those points take the cell before: with
            // gx = 65, x = 64 uses 63. The colour comes from a full-resolution cell even when step
            // is larger.
            int cx = std::min(x, gx - 2), cz = std::min(z, gz - 2);
            Vec3 p[4] = {P(cx, cz), P(cx + 1, cz), P(cx + 1, cz + 1), P(cx, cz + 1)};
            // The z edge crossed with the x edge points up; slope below is then 0 on flat ground
            // and nears 1 on a cliff.
            Vec3 nrm = Vec3::Cross(p[3] - p[0], p[1] - p[0]).Normalized();
            float hmid = (p[0].y + p[1].y + p[2].y + p[3].y) * 0.25f + baseY;
            Color c = t.grassColor;
            float slope = 1 - std::fabs(nrm.y);
            // Sand fades into grass over 0.3 units above the water; 0.15 above it gives an even
            // mix.
            if (hmid < t.waterLevel + 0.3f)
                c = Color::Lerp(t.sandColor, t.grassColor, (hmid - t.waterLevel) / 0.3f);
            // Rock starts at a slope of 0.25, about 41 degrees, and covers fully from 0.5, which
            // is 60 degrees.
            if (slope > 0.25f) c = Color::Lerp(c, t.rockColor, std::min(1.0f, (slope - 0.25f) * 4));
            float j = jitter(x, z);
            Vec3 q = P(x, z);
            m.vertices.push_back(
                {q.x, q.y, q.z, c.r + j, c.g + j, c.b + j * 0.5f, 1, q.x * uvScale, q.z * uvScale});
        }
    // Cells split along the diagonal from (x+1, z) to (x, z+1), as the
    // physics heightfield is. The provoking vertices (x, z) and (x+1, z+1)
    // differ, so the two halves of a cell may differ in shade.
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // Here v10 is the next point in x and v01 the next row in z, unlike in Lathe, where
            // v01 is the next column.
            uint32_t v00 = static_cast<uint32_t>(z * nx + x), v10 = v00 + 1;
            uint32_t v01 = v00 + static_cast<uint32_t>(nx), v11 = v01 + 1;
            m.indices.insert(m.indices.end(), {v10, v01, v00, v10, v01, v11});
        }
    m.ComputeBounds();
}

}  // namespace wh
