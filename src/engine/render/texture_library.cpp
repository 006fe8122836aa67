// Named textures on the CPU side (see texture_library.h). Generated images
// are small tiles with a little value noise, so surfaces read as low-poly
// materials rather than flat plastic, plain UI shapes, and a few quest icons
// drawn as pictures on a clear ground.
#include "engine/render/texture_library.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "common/log.h"
#include "common/render.h"
#include "engine/anim/asset_names.h"
#include "engine/core/content_dir.h"
#include "engine/core/scene_loader.h"
#include "engine/render/map_icons.h"

namespace wh {

TextureLibrary& TextureLibrary::Get() {
    static TextureLibrary lib;
    return lib;
}

void TextureLibrary::SetContentDir(const std::string& dir) {
    if (dir != dir_) {
        dir_ = dir;
        cache_.clear();
    }
}

void TextureLibrary::Clear() {
    cache_.clear();
    renderTextures_.clear();
}

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t s) {
    uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Tileable value noise in 0..1 with `cells` cells per side.
float TileNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy) {
        ix = ((ix % cells) + cells) % cells;
        iy = ((iy % cells) + cells) % cells;
        return (Hash(ix, iy, seed) & 0xffff) / 65535.0f;
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

void Fill(ImageData& img, int w, int h, const std::function<void(float, float, float*)>& fn) {
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    float c[4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            c[0] = c[1] = c[2] = c[3] = 1;
            fn((x + 0.5f) / w, (y + 0.5f) / h, c);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255 + 0.5f);
        }
}

// ---- icons: small pictures on a clear ground, drawn from distance fields ----
// A shape is a signed distance in texture units (negative inside); its cover
// of a pixel is smoothed over one pixel so edges stay clean at any size.

float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance to the segment a-b, less a radius (a round-ended stroke).
float Stroke(float u, float v, float ax, float ay, float bx, float by, float r) {
    float px = u - ax, py = v - ay, dx = bx - ax, dy = by - ay;
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Len(px - dx * t, py - dy * t) - r;
}

// An ellipse centred at (cx, cy) with radii rx, ry (close to the true distance
// near its edge, which is all the cover needs).
float Ellipse(float u, float v, float cx, float cy, float rx, float ry) {
    float k = Len((u - cx) / rx, (v - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}

// A rectangle from (x0, y0) to (x1, y1) with rounded corners of radius r.
float RoundRect(float u, float v, float x0, float y0, float x1, float y1, float r) {
    float qx = std::fabs(u - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - r);
    float qy = std::fabs(v - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - r);
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

struct Painter {
    float* c;
    float px;  // one pixel in texture units
    // Lays a colour over what is there, by the shape's cover of the pixel.
    void Paint(float d, float r, float g, float b) {
        float a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
        c[0] += (r - c[0]) * a;
        c[1] += (g - c[1]) * a;
        c[2] += (b - c[2]) * a;
        c[3] += (1 - c[3]) * a;
    }
    // A filled shape with a dark outline of width w around it.
    void Outlined(float d, float w, float r, float g, float b) {
        Paint(d - w, 0.22f, 0.12f, 0.05f);
        Paint(d, r, g, b);
    }
};

// A sheaf of straw: golden stalks fanning out above and below a brown band,
// with grain heads at the top.
void StrawIcon(float u, float v, float* c, float px) {
    c[0] = c[1] = c[2] = c[3] = 0;
    Painter p{c, px};
    const int n = 7;
    const float waist = 0.58f, top = 0.16f, bottom = 0.9f;
    const float w = 0.03f;
    for (int pass = 0; pass < 2; ++pass)  // outlines of all stalks first, then their fills
        for (int k = 0; k < n; ++k) {
            float s = (k - (n - 1) * 0.5f) / ((n - 1) * 0.5f);  // -1 .. 1 across the sheaf
            float x = 0.5f + s * 0.04f;
            float d = Stroke(u, v, x + s * 0.22f, top + std::fabs(s) * 0.05f, x - s * 0.15f,
                             bottom - std::fabs(s) * 0.03f, w);
            float shade = 0.86f + 0.14f * ((k % 3) / 2.0f);
            if (pass == 0)
                p.Paint(d - 0.025f, 0.22f, 0.12f, 0.05f);
            else
                p.Paint(d, 0.98f * shade, 0.8f * shade, 0.32f * shade);
        }
    // Grain heads: small ears at the upper ends.
    for (int k = 0; k < n; ++k) {
        float s = (k - (n - 1) * 0.5f) / ((n - 1) * 0.5f);
        float x = 0.5f + s * 0.04f + s * 0.22f;
        float y = top + std::fabs(s) * 0.05f;
        p.Outlined(Ellipse(u, v, x, y - 0.015f, 0.035f, 0.06f), 0.02f, 0.86f, 0.62f, 0.22f);
    }
    // The band that ties the sheaf.
    p.Outlined(RoundRect(u, v, 0.36f, waist - 0.05f, 0.64f, waist + 0.05f, 0.02f), 0.025f, 0.6f, 0.36f,
               0.14f);
}

// A toadstool: a red dome with white spots on a cream stem.
void MushroomIcon(float u, float v, float* c, float px) {
    c[0] = c[1] = c[2] = c[3] = 0;
    Painter p{c, px};
    // Stem, a little wider at the foot, with a shaded side.
    float stem =
        RoundRect(u, v, 0.38f + (v - 0.5f) * -0.06f, 0.46f, 0.62f - (v - 0.5f) * -0.06f, 0.9f, 0.06f);
    p.Outlined(stem, 0.03f, 0.97f, 0.93f, 0.84f);
    p.Paint(std::max(stem + 0.01f, 0.54f - u), 0.86f, 0.8f, 0.7f);
    // Cap: the upper half of an ellipse, its flat underside a little rounded.
    float dome = Ellipse(u, v, 0.5f, 0.5f, 0.44f, 0.36f);
    float cap = std::max(dome, v - 0.5f - 0.04f * (1 - std::fabs(u - 0.5f) * 2));
    p.Outlined(cap, 0.03f, 0.86f, 0.14f, 0.1f);
    // Light along the top of the dome.
    p.Paint(std::max(cap + 0.02f, Ellipse(u, v, 0.42f, 0.3f, 0.24f, 0.1f)), 0.95f, 0.3f, 0.24f);
    // Spots, kept inside the cap.
    const float spots[][3] = {
        {0.5f, 0.26f, 0.07f}, {0.3f, 0.4f, 0.06f}, {0.7f, 0.38f, 0.065f}, {0.62f, 0.22f, 0.04f}};
    for (const auto& sp : spots)
        p.Paint(std::max(Len(u - sp[0], v - sp[1]) - sp[2], cap + 0.02f), 0.99f, 0.97f, 0.93f);
}

// ---- effect sheets -----------------------------------------------------------
// Sprite sheets for flip-books (AnimationUV). Cells are laid out in texture
// coordinates: frame 0 is the cell at u 0 and the top of v (v = 1), frames
// run along u and then down v, so the flip-book's offsets pick them in order.
// Each cell is drawn by fn(frame, frames, x, y, c) with x, y from -1 to 1.
void Sheet(ImageData& img, int cols, int rows, int cellPixels,
           const std::function<void(int, int, float, float, float*)>& fn) {
    Fill(img, cols * cellPixels, rows * cellPixels, [&](float u, float v, float* c) {
        const int col = std::min(static_cast<int>(u * cols), cols - 1);
        const int rowFromTop = std::min(static_cast<int>((1 - v) * rows), rows - 1);
        const float x = (u * cols - col) * 2 - 1;
        const float y = ((1 - v) * rows - rowFromTop) * 2 - 1;
        fn(rowFromTop * cols + col, cols * rows, x, y, c);
    });
    img.repeat = false;
}

// A white ring of radius r and half width w, soft at its edges.
float Ring(float d, float r, float w) {
    return std::clamp(1 - std::fabs(d - r) / w, 0.0f, 1.0f);
}

}  // namespace

bool TextureLibrary::Generate(const std::string& name, ImageData& img) {
    auto noisy = [](float r, float g, float b, float amount, int cells, uint32_t seed) {
        return [=](float u, float v, float* c) {
            float n = TileNoise(u, v, cells, seed) * 0.6f + TileNoise(u, v, cells * 4, seed + 1) * 0.4f;
            float k = 1 + (n - 0.5f) * amount;
            c[0] = r * k, c[1] = g * k, c[2] = b * k;
        };
    };
    if (name == "white") {
        Fill(img, 4, 4, [](float, float, float*) {});
    } else if (name == "grass") {
        Fill(img, 64, 64, noisy(1.0f, 1.0f, 1.0f, 0.35f, 4, 11));
    } else if (name == "sand") {
        Fill(img, 64, 64, noisy(1.0f, 0.97f, 0.9f, 0.2f, 8, 12));
    } else if (name == "rock") {
        Fill(img, 64, 64, noisy(1.0f, 1.0f, 1.0f, 0.5f, 4, 13));
    } else if (name == "noise") {
        Fill(img, 64, 64, [](float u, float v, float* c) { c[0] = c[1] = c[2] = TileNoise(u, v, 8, 14); });
    } else if (name == "water") {
        // Soft bands of light on blue; scrolled by the water's texture offset.
        Fill(img, 64, 64, [](float u, float v, float* c) {
            float n = TileNoise(u, v, 4, 15) * 0.7f + TileNoise(u, v, 16, 16) * 0.3f;
            float band = 0.5f + 0.5f * std::sin((u * 2 + v + n * 0.8f) * 2 * kPi * 2);
            float k = 0.85f + 0.25f * band * n;
            c[0] = 0.55f * k, c[1] = 0.8f * k, c[2] = 1.0f * k, c[3] = 1;
        });
    } else if (name == "circle" || name == "ring" || name == "rounded") {
        const int n = 64;
        Fill(img, n, n, [&](float u, float v, float* c) {
            float a = 1;
            if (name == "rounded") {
                // A rounded-rectangle tile: corners of a quarter of the tile.
                float r = 0.25f;
                float dx = std::max(std::max(r - u, u - (1 - r)), 0.0f);
                float dy = std::max(std::max(r - v, v - (1 - r)), 0.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                a = std::clamp((r - d) * n, 0.0f, 1.0f);
            } else {
                float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
                a = std::clamp((1 - d) * n * 0.5f, 0.0f, 1.0f);
                if (name == "ring") a *= std::clamp((d - 0.82f) * n * 0.5f, 0.0f, 1.0f);
            }
            c[3] = a;
        });
        img.repeat = false;
    } else if (name == "ripples") {
        // 4 x 2 frames of two rings spreading from a drop and fading out.
        Sheet(img, 4, 2, 32, [](int f, int n, float x, float y, float* c) {
            const float t = (f + 0.5f) / n, d = std::sqrt(x * x + y * y);
            const float a = std::max(Ring(d, 0.2f + 0.7f * t, 0.09f), 0.6f * Ring(d, 0.7f * t, 0.07f));
            c[3] = a * (1 - t * 0.85f) * 0.9f;
        });
    } else if (name == "spark") {
        // 4 x 1 frames of a star burst: eight rays that flare and thin away.
        Sheet(img, 4, 1, 32, [](int f, int n, float x, float y, float* c) {
            const float t = static_cast<float>(f) / (n - 1), d = std::sqrt(x * x + y * y);
            const float ray = std::pow(std::fabs(std::cos(std::atan2(y, x) * 4)), 8.0f);
            const float reach = 0.55f + 0.4f * t;
            const float core = std::clamp(1 - d / (0.35f * (1 - t) + 0.05f), 0.0f, 1.0f);
            const float rays = ray * std::clamp(1 - d / reach, 0.0f, 1.0f) * (1 - 0.6f * t);
            c[0] = 1, c[1] = 0.92f - 0.3f * d, c[2] = 0.6f - 0.4f * d;
            c[3] = std::min(1.0f, core + rays);
        });
    } else if (name == "slash") {
        // A crescent swipe: an arc across the tile, thickest and brightest in
        // the middle, thinning to nothing at its two ends.
        Fill(img, 64, 32, [](float u, float v, float* c) {
            const float x = u * 2 - 1, across = 1 - x * x;
            const float centre = 0.3f + 0.4f * across, half = 0.06f + 0.26f * across;
            c[0] = 1, c[1] = 0.95f, c[2] = 0.85f;
            c[3] = std::clamp(1 - std::fabs(v - centre) / half, 0.0f, 1.0f) * std::sqrt(across);
        });
        img.repeat = false;
    } else if (name == "straw" || name == "mushroom") {
        // Quest icons: pictures on a clear ground.
        const int n = 96;
        Fill(img, n, n, [&](float u, float v, float* c) {
            if (name == "straw")
                StrawIcon(u, v, c, 1.0f / n);
            else
                MushroomIcon(u, v, c, 1.0f / n);
        });
        img.repeat = false;
    } else {
        return GenerateMapIcon(name, img);
    }
    return true;
}

namespace {
// The most a texture file may hold; ours are a few KB to a few hundred.
constexpr size_t kMaxTextureFileBytes = 32u << 20;
}  // namespace

const ImageData* TextureLibrary::Find(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second.get();
    auto img = std::make_unique<ImageData>();
    bool ok = false;
    if (IsSafeAssetName(name, nullptr)) {
        std::string path = (dir_.empty() ? DefaultContentDir() + "/textures" : dir_) + "/" + name + ".png";
        int w = 0, h = 0, n = 0;
        // Read as a regular file within a size limit first: a FIFO there
        // would hold the load, a device would never end.
        std::string bytes;
        unsigned char* data = nullptr;
        if (ReadTextFile(path, bytes, nullptr, kMaxTextureFileBytes) && !bytes.empty() &&
            bytes.size() < static_cast<size_t>(std::numeric_limits<int>::max()))
            data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (data) {
            img->width = w;
            img->height = h;
            img->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
            stbi_image_free(data);
            ok = true;
        }
        if (!ok) ok = Generate(name, *img);
    }
    if (!ok) {
        Log::Warn("texture '" + name + "' not found (content/textures/" + name + ".png or a generated name)");
        img.reset();
    }
    ImageData* raw = img.get();
    cache_[name] = std::move(img);
    return raw;
}

bool TextureLibrary::Size(const std::string& name, int& w, int& h) {
    auto rt = renderTextures_.find(name);
    if (rt != renderTextures_.end()) {
        w = rt->second.first;
        h = rt->second.second;
        return true;
    }
    const ImageData* img = Find(name);
    if (!img) return false;
    w = img->width;
    h = img->height;
    return true;
}

bool TextureSize(const std::string& name, int& width, int& height) {
    return TextureLibrary::Get().Size(name, width, height);
}

}  // namespace wh
