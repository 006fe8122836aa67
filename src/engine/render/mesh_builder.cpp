// Primitive and terrain meshes (see mesh_builder.h).
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "common/render.h"
#include "common/terrain.h"

namespace wh {

namespace {
MeshVertex V(Vec3 p, float u, float v, Color c = Color::White()) { return {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v}; }

// A surface of revolution around y from a profile of (radius, y) points.
void Lathe(MeshData& m, const std::vector<Vec2>& profile, int seg) {
    seg = std::clamp(seg, 3, 64);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        Vec2 a = profile[i], b = profile[i + 1];
        for (int s = 0; s < seg; ++s) {
            float t0 = 2 * kPi * s / seg, t1 = 2 * kPi * (s + 1) / seg;
            Vec3 p00{a.x * std::cos(t0), a.y, a.x * std::sin(t0)}, p01{a.x * std::cos(t1), a.y, a.x * std::sin(t1)};
            Vec3 p10{b.x * std::cos(t0), b.y, b.x * std::sin(t0)}, p11{b.x * std::cos(t1), b.y, b.x * std::sin(t1)};
            float u0 = static_cast<float>(s) / seg, u1 = static_cast<float>(s + 1) / seg;
            float v0 = static_cast<float>(i) / (profile.size() - 1), v1 = static_cast<float>(i + 1) / (profile.size() - 1);
            if (a.x > 1e-6f) m.AddTri(V(p00, u0, v0), V(p10, u0, v1), V(p01, u1, v0));
            if (b.x > 1e-6f) m.AddTri(V(p01, u1, v0), V(p10, u0, v1), V(p11, u1, v1));
        }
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
            Vec3 u = std::fabs(f.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            Vec3 v = Vec3::Cross(f, u);
            Vec3 c = f * 0.5f;
            Vec3 p0 = c - u * 0.5f - v * 0.5f, p1 = c + u * 0.5f - v * 0.5f;
            Vec3 p2 = c + u * 0.5f + v * 0.5f, p3 = c - u * 0.5f + v * 0.5f;
            m.AddTri(V(p0, 0, 0), V(p1, 1, 0), V(p2, 1, 1));
            m.AddTri(V(p0, 0, 0), V(p2, 1, 1), V(p3, 0, 1));
        }
    } else if (name == "sphere") {
        std::vector<Vec2> prof;
        int rings = std::max(3, seg / 2 + 1);
        for (int i = 0; i <= rings; ++i) {
            float t = kPi * i / rings;
            prof.push_back({0.5f * std::sin(t), -0.5f * std::cos(t)});
        }
        Lathe(m, prof, seg);
    } else if (name == "capsule") {
        std::vector<Vec2> prof;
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

void BuildTerrain(const Terrain& t, MeshData& m) {
    m = {};
    const Heightfield& hf = t.heightfield();
    if (hf.width < 2 || hf.depth < 2) return;
    const int nx = hf.width, nz = hf.depth;
    const float sx = hf.cellSizeX(), sz = hf.cellSizeZ();
    const float baseY = t.gameObject() ? t.gameObject()->position().y : 0.0f;
    auto P = [&](int x, int z) { return Vec3{x * sx, hf.At(x, z), z * sz}; };
    auto jitter = [](int x, int z) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h & 0xff) / 255.0f - 0.5f) * 0.08f;
    };
    // Each vertex carries the colour of the face it provokes; shared grid
    // vertices would blur the facets, so the provoking corner is unique per
    // cell triangle: vertices are laid out per cell (4 per cell).
    m.vertices.reserve(static_cast<size_t>(nx - 1) * (nz - 1) * 4);
    m.indices.reserve(static_cast<size_t>(nx - 1) * (nz - 1) * 6);
    const float uvScale = 1.0f / 8.0f;
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            Vec3 p[4] = {P(x, z), P(x + 1, z), P(x + 1, z + 1), P(x, z + 1)};
            Vec3 nrm = Vec3::Cross(p[3] - p[0], p[1] - p[0]).Normalized();
            float hmid = (p[0].y + p[1].y + p[2].y + p[3].y) * 0.25f + baseY;
            Color c = t.grassColor;
            float slope = 1 - std::fabs(nrm.y);
            if (hmid < t.waterLevel + 0.3f) c = Color::Lerp(t.sandColor, t.grassColor, (hmid - t.waterLevel) / 0.3f);
            if (slope > 0.25f) c = Color::Lerp(c, t.rockColor, std::min(1.0f, (slope - 0.25f) * 4));
            float j = jitter(x, z);
            Color a{c.r + j, c.g + j, c.b + j * 0.5f, 1};
            float j2 = jitter(x + 7, z + 3);
            Color b{c.r + j2, c.g + j2, c.b + j2 * 0.5f, 1};
            uint32_t base = static_cast<uint32_t>(m.vertices.size());
            for (int k = 0; k < 4; ++k) {
                const Color& col = k == 2 ? b : a;
                m.vertices.push_back({p[k].x, p[k].y, p[k].z, col.r, col.g, col.b, col.a, p[k].x * uvScale, p[k].z * uvScale});
            }
            // Provoking vertex is the last of each triangle: 0-1-... uses a
            // (vertex 0 or 3), the other uses b (vertex 2).
            m.indices.insert(m.indices.end(), {base + 1, base + 3, base + 0, base + 1, base + 3, base + 2});
        }
    m.ComputeBounds();
}

}  // namespace wh
