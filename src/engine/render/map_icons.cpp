// The map's generated icons (see map_icons.h). Each shape is an inside test
// in texture units; it is sampled 4 x 4 per pixel for its cover, and its
// outline is the cover grown by a few pixels, drawn beneath in a dark tone.
#include "engine/render/map_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace wh {

namespace {

// Draws the map's icons by name into an RGBA image. GenerateMapIcon picks colours and an inside
// test built from InPolygon, InCircle, Star or a formula, and Paint samples that test to get each
// pixel's cover, colour and alpha. Shapes live in coordinates from 0 to 1 with v pointing down, so
// they do not depend on the pixel size. The radar face writes its own pixels and returns before
// Paint, and an unknown name returns false with the image untouched.
struct P {
    float x, y;
};

// Even-odd point-in-polygon test.
bool InPolygon(float u, float v, const std::vector<P>& poly) {
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too. An empty
    // polygon never enters the loop and contains nothing.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        // Counts the edges to the right of the point. The first half skips level edges, so the
        // division is never by zero, and gives a corner lying exactly at v to only one side. For
        // an edge from (0, 0) to (1, 1) and v = 0.5 the crossing is at 0.5: u = 0.2 flips the
        // result, u = 0.8 does not.
        if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool InCircle(float u, float v, float cx, float cy, float r) {
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

// A star of `points` points about (0.5, 0.5), the first pointing up.
std::vector<P> Star(int points, float outer, float inner) {
    std::vector<P> poly;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at equal angles: 5 points give 10 corners, 36 degrees
        // apart. Corner 0 lies at (0.5, 0.5 - outer), which is up because v grows downwards.
        const float a = static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
        const float r = i % 2 ? inner : outer;
        poly.push_back({0.5f + r * std::sin(a), 0.5f - r * std::cos(a)});
    }
    return poly;
}

// outlinePx counts pixels while inside works in 0..1, so the outline is equally thick on a
// non-square icon. inside must be set before Paint, as calling an empty std::function throws.
struct IconSpec {
    int width, height;
    float fill[3];
    float outline[3];
    int outlinePx;
    std::function<bool(float, float)> inside;  // u right, v down, 0..1
};

// Needs two passes, because the outline of a pixel depends on the cover of neighbours on all
// sides, including ones further on.
void Paint(ImageData& img, const IconSpec& s) {
    const int w = s.width, h = s.height;
    std::vector<float> cover(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis; 8 hits
            // of 16 give a cover of 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (s.inside((x + (sx + 0.5f) / 4) / w, (y + (sy + 0.5f) / 4) / h)) ++hits;
            cover[static_cast<size_t>(y) * w + x] = hits / 16.0f;
        }
    const int r = s.outlinePx;
    img.width = w;
    img.height = h;
    img.repeat = false;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float grown = 0;
            // Takes the greatest cover within a disc of r pixels. With r = 2, the offset (2, 0)
            // counts since 4 <= 4, but (2, 1) does not since 5 > 4. Neighbours beyond the border
            // are left out.
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h || dx * dx + dy * dy > r * r) continue;
                    grown = std::max(grown, cover[static_cast<size_t>(yy) * w + xx]);
                }
            const float c = cover[static_cast<size_t>(y) * w + x];
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) {
                // Cover mixes the fill over the outline, so half-covered edge pixels blend between
                // the two. Pixels outside the shape hold the outline colour, even where their
                // alpha is 0.
                const float v = s.fill[k] * c + s.outline[k] * (1 - c);
                p[k] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
            }
            // Full outline reaches an alpha of 0.9, so it stays slightly see-through next to the
            // solid fill.
            p[3] = static_cast<uint8_t>(std::clamp(std::max(c, grown * 0.9f), 0.0f, 1.0f) * 255 + 0.5f);
        }
}

}  // namespace

bool GenerateMapIcon(const std::string& name, ImageData& out) {
    const float dark[3] = {0.06f, 0.07f, 0.1f};
    IconSpec s{32, 32, {1, 1, 1}, {dark[0], dark[1], dark[2]}, 2, {}};
    auto fill = [&](float r, float g, float b) { s.fill[0] = r, s.fill[1] = g, s.fill[2] = b; };
    if (name == "icon_water") {
        // Water to drink (the lake, the stream pools): a blue pool with two
        // white waves and a white rim, apart from the drops of the water task.
        fill(0.2f, 0.55f, 0.98f);
        s.outline[0] = s.outline[1] = s.outline[2] = 1;
        s.inside = [](float u, float v) {
            if (!InCircle(u, v, 0.5f, 0.5f, 0.4f)) return false;
            for (const float row : {0.4f, 0.62f}) {
                const float crest = row + 0.05f * std::sin((u - 0.18f) * 2 * 3.14159265f / 0.32f);
                if (std::fabs(v - crest) < 0.045f && u > 0.2f && u < 0.8f) return false;
            }
            return true;
        };
    } else if (name == "icon_meadow") {
        fill(0.3f, 0.82f, 0.25f);
        s.inside = [](float u, float v) {
            return InCircle(u, v, 0.5f, 0.3f, 0.18f) || InCircle(u, v, 0.3f, 0.56f, 0.18f) ||
                   InCircle(u, v, 0.7f, 0.56f, 0.18f) ||
                   (std::fabs(u - 0.5f) < 0.05f && v > 0.5f && v < 0.9f);
        };
    } else if (name == "icon_collectible") {
        fill(1.0f, 0.86f, 0.2f);
        const std::vector<P> star = Star(5, 0.46f, 0.2f);
        s.inside = [star](float u, float v) { return InPolygon(u, v + 0.03f, star); };
    } else if (name == "icon_mate") {
        fill(1.0f, 0.45f, 0.72f);
        s.inside = [](float u, float v) {
            const float x = (u - 0.5f) * 2.7f, y = (0.56f - v) * 2.7f;
            const float a = x * x + y * y - 1;
            return a * a * a - x * x * y * y * y <= 0;
        };
    } else if (name == "icon_den") {
        fill(0.78f, 0.5f, 0.22f);
        const std::vector<P> roof{{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}};
        s.inside = [roof](float u, float v) {
            const bool door = u > 0.41f && u < 0.59f && v > 0.62f;
            const bool body = u > 0.2f && u < 0.8f && v > 0.45f && v < 0.88f;
            return InPolygon(u, v, roof) || (body && !door);
        };
    } else if (name == "icon_enemy") {
        fill(0.92f, 0.14f, 0.1f);
        const std::vector<P> spike = Star(4, 0.46f, 0.17f);
        s.inside = [spike](float u, float v) {
            // A spiky mark with a pale eye in the middle, so it reads as a foe.
            return InPolygon(u, v, spike) && !InCircle(u, v, 0.5f, 0.5f, 0.06f);
        };
    } else if (name == "icon_player") {
        fill(1.0f, 0.58f, 0.12f);
        s.outline[0] = s.outline[1] = s.outline[2] = 1;
        const std::vector<P> arrow{{0.5f, 0.08f}, {0.86f, 0.88f}, {0.5f, 0.68f}, {0.14f, 0.88f}};
        s.inside = [arrow](float u, float v) { return InPolygon(u, v, arrow); };
    } else if (name == "icon_player_heading") {
        // The map's "you are here": the arrow at the centre of the picture
        // (the player's spot) and a pale fan ahead of its tip, widening and
        // fading with distance, so the way the animal faces reads at a glance
        // even where icons crowd round it. The arrow has a white rim and a
        // dark edge beyond it, to stand out on sand and grass alike.
        const int n = 64;
        const std::vector<P> arrow{{0.5f, 0.24f}, {0.72f, 0.74f}, {0.5f, 0.63f}, {0.28f, 0.74f}};
        auto in = [arrow](float u, float v) { return InPolygon(u, v, arrow); };
        ImageData edge, body;
        Paint(edge, IconSpec{n, n, {dark[0], dark[1], dark[2]}, {dark[0], dark[1], dark[2]}, 5, in});
        Paint(body, IconSpec{n, n, {1.0f, 0.58f, 0.12f}, {1, 1, 1}, 3, in});
        out = body;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const size_t at = (static_cast<size_t>(y) * n + x) * 4;
                const float u = (x + 0.5f) / n - 0.5f, v = 0.5f - (y + 0.5f) / n;  // v up
                const float r = std::sqrt(u * u + v * v);
                const float off = std::atan2(std::fabs(u), v);  // radians from straight ahead
                float fan = 0;
                if (off < 0.55f)
                    fan = (0.85f - 1.1f * r) * std::clamp((0.55f - off) * 12, 0.0f, 1.0f) *
                          std::clamp((0.49f - r) * n, 0.0f, 1.0f);
                // Back to front: the fan, the dark edge, the rimmed arrow.
                float c[3] = {1, 0.97f, 0.7f}, a = std::max(fan, 0.0f);
                for (const ImageData* layer : {&edge, &body}) {
                    const uint8_t* q = &layer->rgba[at];
                    const float la = q[3] / 255.0f * (layer == &edge ? 0.7f : 1.0f);
                    const float na = la + a * (1 - la);
                    if (na <= 0) continue;
                    for (int k = 0; k < 3; ++k) c[k] = (q[k] / 255.0f * la + c[k] * a * (1 - la)) / na;
                    a = na;
                }
                uint8_t* p = &out.rgba[at];
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255 + 0.5f);
                p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
            }
        return true;
    } else if (name == "icon_landmark") {
        fill(0.62f, 0.64f, 0.66f);
        const std::vector<P> stone = Star(6, 0.44f, 0.36f);
        s.inside = [stone](float u, float v) { return InPolygon(u, v, stone); };
    } else if (name == "radar_bg") {
        // A radar's face: a faint disc with range rings, a cross and a rim,
        // light enough that the icons beneath show through it.
        const int n = 256;
        out.width = out.height = n;
        out.repeat = false;
        out.rgba.assign(static_cast<size_t>(n) * n * 4, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n - 0.5f;
                const float r = std::sqrt(u * u + v * v), px = 1.0f / n;
                if (r > 0.5f) continue;
                float a = 0.28f, c = 0.1f;
                auto line = [&](float d, float width, float alpha) {
                    if (std::fabs(d) < width) a = std::max(a, alpha), c = 0.85f;
                };
                line(r - 0.49f, 2.5f * px, 0.95f);
                line(r - 0.33f, 1.0f * px, 0.55f);
                line(r - 0.17f, 1.0f * px, 0.55f);
                line(u, 0.8f * px, 0.4f);
                line(v, 0.8f * px, 0.4f);
                uint8_t* p = &out.rgba[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = static_cast<uint8_t>(c * 200);
                p[1] = static_cast<uint8_t>(c * 255);
                p[2] = static_cast<uint8_t>(c * 220);
                p[3] = static_cast<uint8_t>(a * 255);
            }
        return true;
    } else if (name == "icon_needle") {
        s = IconSpec{32, 256, {1, 1, 1}, {dark[0], dark[1], dark[2]}, 2, {}};
        const std::vector<P> head{{0.5f, 0.01f}, {0.9f, 0.11f}, {0.5f, 0.085f}, {0.1f, 0.11f}};
        s.inside = [head](float u, float v) { return InPolygon(u, v, head); };
    } else {
        return false;
    }
    Paint(out, s);
    return true;
}

}  // namespace wh
