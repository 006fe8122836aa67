// Named textures on the CPU side (see texture_library.h). Generated images
// are small tiles with a little value noise, so surfaces read as low-poly
// materials rather than flat plastic.
#include "engine/render/texture_library.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/log.h"
#include "common/render.h"
#include "engine/anim/asset_names.h"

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
    } else {
        return false;
    }
    return true;
}

const ImageData* TextureLibrary::Find(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second.get();
    auto img = std::make_unique<ImageData>();
    bool ok = false;
    if (IsSafeAssetName(name, nullptr)) {
        std::string path =
            (dir_.empty() ? std::string(WH_CONTENT_DIR) + "/textures" : dir_) + "/" + name + ".png";
        int w = 0, h = 0, n = 0;
        if (unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4)) {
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
