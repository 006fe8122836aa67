// The rendering components' data, registration and the math that works with
// or without a window: camera projections, terrain heights, the resolved
// ambient/sky/fog of a frame and the particle paths. Drawing lives in
// render_module.cpp.
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/render.h"
#include "common/scene.h"
#include "engine/core/current_engine.h"
#include "engine/render/texture_library.h"

namespace wh {

// ---- Material ----------------------------------------------------------------

WH_REGISTER_RECORD(Material);
// Registers the rendering components' fields by name and does their maths on the CPU, without a GL
// call. Terrain turns its collider, given heights, a picture or noise into one height grid and
// caches what it builds itself. Camera converts between world and screen and fills the matrices
// from the same axes, aspect and field of view, so picking and drawing have to change together.
// RenderSettings::Resolve reads the sun's strength to blend night into day, and ParticleEmitter
// computes each position from the time alone, sharing Hash01 with the terrain noise.
void Material::Describe(Builder& d) {
    d.Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("mainTextureScale", &Material::mainTextureScale)
        .Field("unlit", &Material::unlit)
        .Field("transparent", &Material::transparent);
}

// ---- MeshRenderer --------------------------------------------------------------

WH_REGISTER_COMPONENT(MeshRenderer);
void MeshRenderer::Describe(ClassBuilder& d) {
    d.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("segments", &MeshRenderer::segments, Limits{3, 64});
}

// ---- Terrain -------------------------------------------------------------------

WH_REGISTER_COMPONENT(Terrain);
// The resolution limits match the clamp in heightfield(); change both together.
void Terrain::Describe(ClassBuilder& d) {
    d.Field("size", &Terrain::size)
        .Field("resolution", &Terrain::resolution, Limits{2, 2049})
        .Field("heightmap", &Terrain::heightmap)
        .Field("seed", &Terrain::seed)
        .Field("waterLevel", &Terrain::waterLevel)
        .Field("heights", &Terrain::heights)
        .Field("grassColor", &Terrain::grassColor)
        .Field("sandColor", &Terrain::sandColor)
        .Field("rockColor", &Terrain::rockColor);
}

namespace {
// Maps a grid point and seed to a repeatable value from 0 to 1, both ends included. The arithmetic
// is unsigned, so overflow wraps and negative coordinates are fine. Only 24 bits are kept because
// a float holds integers of that size exactly.
float Hash01(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / static_cast<float>(0xffffff);
}
// Blends the hashed values of the four surrounding grid points, so neighbouring cells meet without
// a seam and the result stays within 0 to 1.
float ValueNoise(float x, float z, int seed) {
    // floor, not a plain cast, keeps negative input right: -0.5 belongs to cell -1 with fraction
    // 0.5.
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    // Smoothstep flattens the slope at the cell borders, which hides the grid: a fraction of 0.25
    // becomes 0.156, while 0, 0.5 and 1 stay put.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = Hash01(x0, z0, seed), b = Hash01(x0 + 1, z0, seed);
    float c = Hash01(x0, z0 + 1, seed), d = Hash01(x0 + 1, z0 + 1, seed);
    float ab = a + (b - a) * fx, cd = c + (d - c) * fx;
    return ab + (cd - ab) * fz;
}
}  // namespace

// A stamp to compare for equality, not a count. With a collider its generation is mixed in, and
// bit 19 is flipped so that gaining a collider changes the stamp even at generation 0: version 5
// becomes 0x80005.
uint64_t Terrain::version() const {
    if (gameObject())
        if (auto* tc = GetComponent<TerrainCollider>())
            return (tc->heightfieldGeneration() << 20) ^ version_ ^ 0x80000;
    return version_;
}

// Picks the first source that works: the collider's grid, the given heights if their count fits,
// the heightmap picture, then noise. The reference points to the collider's grid or to cache_,
// which a later rebuild overwrites.
const Heightfield& Terrain::heightfield() const {
    if (gameObject())
        if (auto* tc = GetComponent<TerrainCollider>()) return tc->heightfield();
    // The cache is keyed on version_ alone, so an edited field shows only once version_ has
    // changed as well.
    if (builtVersion_ == version_ && !cache_.heights.empty()) return cache_;
    builtVersion_ = version_;
    // At least two points a side keeps the divisions by n - 1 below from dividing by zero.
    const int n = std::clamp(resolution, 2, 2049);
    const size_t count = static_cast<size_t>(n) * n;
    std::vector<float> h01 = heights;
    bool ok = h01.size() == count;
    if (!h01.empty() && !ok)
        Log::Warn(Str("Terrain: ", h01.size(), " heights given for a ", n, "x", n,
                      " grid; generating them instead"));
    if (!ok && !heightmap.empty()) {
        if (const ImageData* img = TextureLibrary::Get().Find(heightmap)) {
            h01.assign(count, 0);
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x) {
                    int ix = std::min(img->width - 1, x * img->width / n);
                    // The rows are flipped: z = n - 1 reads picture row 0. Only the red channel
                    // counts, taken from the nearest lower pixel without blending.
                    int iy = std::min(img->height - 1, (n - 1 - z) * img->height / n);
                    h01[static_cast<size_t>(z) * n + x] =
                        img->rgba[(static_cast<size_t>(iy) * img->width + ix) * 4] / 255.0f;
                }
            ok = true;
        }
    }
    if (!ok) {
        // Rolling hills, flatter towards the middle where the play happens.
        h01.assign(count, 0);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                float u = static_cast<float>(x) / (n - 1), v = static_cast<float>(z) / (n - 1);
                // Three layers, from broad to fine; the weights add up to 1, so h stays within 0
                // to 1.
                float h = ValueNoise(u * 4, v * 4, seed) * 0.6f + ValueNoise(u * 9, v * 9, seed + 1) * 0.3f +
                          ValueNoise(u * 23, v * 23, seed + 2) * 0.1f;
                float du = u - 0.5f, dv = v - 0.5f;
                // Is 0 up to 0.15 from the middle and reaches 1 at 0.55, measured in terrain
                // widths.
                float edge = std::clamp((std::sqrt(du * du + dv * dv) - 0.15f) * 2.5f, 0.0f, 1.0f);
                // In the middle heights run from 0.08 to 0.215, and where edge is 1 from 0.08 to
                // 0.98, before size.y scales them.
                h01[static_cast<size_t>(z) * n + x] = 0.08f + h * (0.15f + 0.85f * edge) * 0.9f;
            }
    }
    cache_.width = cache_.depth = n;
    cache_.size = {std::max(size.x, 0.01f), std::max(size.z, 0.01f)};
    cache_.heights.resize(count);
    // A NaN or infinite height would spread into whatever samples the grid, so it becomes 0.
    for (size_t i = 0; i < count; ++i) cache_.heights[i] = (std::isfinite(h01[i]) ? h01[i] : 0.0f) * size.y;
    return cache_;
}

// Only the object's position is taken into account; its rotation and scale do not move the ground.
float Terrain::SampleHeight(Vec3 worldPos) const {
    Vec3 o = gameObject() ? position() : Vec3{};
    return o.y + heightfield().SampleHeight(worldPos.x - o.x, worldPos.z - o.z);
}

// ---- Light ---------------------------------------------------------------------

WH_REGISTER_COMPONENT(Light);
// The registered name "kind" stands for the member type, so data must use "kind".
void Light::Describe(ClassBuilder& d) {
    d.Field("kind", &Light::type)
        .Field("intensity", &Light::intensity_)
        .Field("range", &Light::range)
        .Field("color", &Light::color);
}

// With several enabled directional lights the first one found wins. Null means there is no sun,
// which Resolve treats as full day.
Light* Light::Sun(Scene& scene) {
    for (Light* l : scene.FindAll<Light>())
        if (l->enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

// ---- Camera --------------------------------------------------------------------

WH_REGISTER_COMPONENT(Camera);
void Camera::Describe(ClassBuilder& d) {
    d.Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearWithSky", &Camera::clearWithSky)
        .Field("depth", &Camera::depth)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("textureWidth", &Camera::textureWidth, Limits{1, 4096})
        .Field("textureHeight", &Camera::textureHeight, Limits{1, 4096})
        .Field("refreshInterval", &Camera::refreshInterval)
        .Field("refreshMinGap", &Camera::refreshMinGap);
}

// Returns the first enabled camera on an object tagged MainCamera, or null; the order of the
// lookup settles ties.
Camera* Camera::main(Scene& scene) {
    for (SceneObject* o : scene.FindObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

// A camera with a target texture uses that texture's size, any other the screen of its own engine
// or else the current one, and 1280 x 720 when there is none. Both sizes are at least 1, so
// aspect() and the screen conversions never divide by zero.
float Camera::pixelWidth() const {
    if (!targetTexture.empty()) return static_cast<float>(std::max(1, textureWidth));
    Engine* e = gameObject() && gameObject()->scene() ? &engine() : CurrentEngine();
    return e ? std::max(1.0f, e->input().screenSize().x) : 1280.0f;
}

float Camera::pixelHeight() const {
    if (!targetTexture.empty()) return static_cast<float>(std::max(1, textureHeight));
    Engine* e = gameObject() && gameObject()->scene() ? &engine() : CurrentEngine();
    return e ? std::max(1.0f, e->input().screenSize().y) : 720.0f;
}

float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

// Gives pixels with y growing upwards and the depth along the view axis in z. With a 90 degree
// field of view on 1280 x 720, a point 2 up and 4 ahead lands at (640, 540, 4). In perspective a
// point behind the camera comes out mirrored, so callers must check that z is positive.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Quat r = object().rotation();
    Vec3 v = Quat::Inverse(r) * (world - object().position());
    float ndcX, ndcY;
    if (orthographic) {
        float hs = orthographicSize > 0 ? orthographicSize : 1e-4f;
        ndcX = v.x / (hs * aspect());
        ndcY = v.y / hs;
    } else {
        float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
        ndcX = v.x / (z * t * aspect());
        ndcY = v.y / (z * t);
    }
    return {(ndcX + 1) * 0.5f * pixelWidth(), (ndcY + 1) * 0.5f * pixelHeight(), v.z};
}

// Undoes the projection of WorldToScreenPoint. Orthographic rays are parallel and differ in
// origin; perspective rays fan out from the camera.
Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Quat r = object().rotation();
    float ndcX = screen.x / pixelWidth() * 2 - 1, ndcY = screen.y / pixelHeight() * 2 - 1;
    if (orthographic) {
        Vec3 local{ndcX * orthographicSize * aspect(), ndcY * orthographicSize, nearClipPlane};
        return Ray(object().position() + r * local, r.Forward());
    }
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vec3 dir{ndcX * t * aspect(), ndcY * t, 1};
    // The local direction has z = 1, so this scaling puts the origin on the near plane for each
    // pixel, not just the central one.
    Vec3 origin = object().position() + r * (dir * nearClipPlane);
    return Ray(origin, r * dir);
}

// The inverse of WorldToScreenPoint: screen.z is depth along the view axis, not distance from the
// camera. In that method's example (640, 540, 4) leads back to 2 up and 4 ahead.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Quat r = object().rotation();
    float ndcX = screen.x / pixelWidth() * 2 - 1, ndcY = screen.y / pixelHeight() * 2 - 1;
    Vec3 local;
    if (orthographic) {
        local = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, screen.z};
    } else {
        float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        local = {ndcX * t * aspect() * screen.z, ndcY * t * screen.z, screen.z};
    }
    return object().position() + r * local;
}

void Camera::ViewMatrix(float m[16]) const {
    Quat r = object().rotation();
    Vec3 x = r.Right(), y = r.Up(), z = r.Forward(), p = object().position();
    // Rows are the camera axes; view space keeps +z forward (left-handed).
    m[0] = x.x, m[4] = x.y, m[8] = x.z, m[12] = -Vec3::Dot(x, p);
    // The matrix is stored column by column, so the translation sits in m[12] to m[14]. Using the
    // axes as rows inverts the rotation because they are perpendicular unit vectors.
    m[1] = y.x, m[5] = y.y, m[9] = y.z, m[13] = -Vec3::Dot(y, p);
    m[2] = z.x, m[6] = z.y, m[10] = z.z, m[14] = -Vec3::Dot(z, p);
    m[3] = 0, m[7] = 0, m[11] = 0, m[15] = 1;
}

void Camera::ProjectionMatrix(float m[16]) const {
    std::fill(m, m + 16, 0.0f);
    // Keeps the near plane above zero and pushes the far one past it, as f - n is a divisor below.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float hs = orthographicSize > 0 ? orthographicSize : 1e-4f;
        m[0] = 1 / (hs * aspect());
        m[5] = 1 / hs;
        m[10] = 2 / (f - n);
        m[14] = -(f + n) / (f - n);
        m[15] = 1;
    } else {
        float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        m[0] = 1 / (t * aspect());
        m[5] = 1 / t;
        // Depth runs from -1 at the near plane to 1 at the far one, as OpenGL clips it. With n = 1
        // and f = 3, m[10] is 2 and m[14] is -3: z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
        m[10] = (f + n) / (f - n);
        m[11] = 1;  // w = view z (forward)
        m[14] = -2 * f * n / (f - n);
    }
}

// ---- RenderSettings ----------------------------------------------------------------

WH_REGISTER_COMPONENT(RenderSettings);
void RenderSettings::Describe(ClassBuilder& d) {
    d.Field("ambientDay", &RenderSettings::ambientDay)
        .Field("ambientNight", &RenderSettings::ambientNight)
        .Field("skyDay", &RenderSettings::skyDay)
        .Field("skyNight", &RenderSettings::skyNight)
        .Field("sunFullIntensity", &RenderSettings::sunFullIntensity)
        .Field("fog", &RenderSettings::fog)
        .Field("fogFollowsSky", &RenderSettings::fogFollowsSky)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("moonlight", &RenderSettings::moonlight)
        .Field("moonDirection", &RenderSettings::moonDirection)
        .Field("mapDaylight", &RenderSettings::mapDaylight);
}

// Boils the scene down to one frame's values, using default settings if the scene has none. An
// intensity of half sunFullIntensity gives day = 0.5, halfway between the night and day colours.
RenderSettings::Resolved RenderSettings::Resolve(Scene& scene) {
    static const RenderSettings defaults;
    const RenderSettings* s = scene.FindFirst<RenderSettings>();
    if (!s) s = &defaults;
    Light* sun = Light::Sun(scene);
    float day = sun ? mathf::Clamp01(sun->intensity() / std::max(1e-3f, s->sunFullIntensity)) : 1.0f;
    Resolved r;
    r.daylight = day;
    r.ambient = Color::Lerp(s->ambientNight, s->ambientDay, day);
    r.sky = Color::Lerp(s->skyNight, s->skyDay, day);
    r.fog = s->fog;
    r.fogColor = s->fogFollowsSky ? r.sky : s->fogColor;
    r.fogStart = s->fogStart;
    r.fogEnd = std::max(s->fogEnd, s->fogStart + 0.01f);
    r.moon = s->moonlight * (1 - day);
    r.moonDirection = s->moonDirection.Normalized();
    // A zero or broken direction has no usable unit vector, so the moon then shines straight down.
    if (!r.moonDirection.IsFinite() || r.moonDirection.Length() < 0.5f) r.moonDirection = {0, -1, 0};
    // mapDaylight is a lower bound: at 0.8 the map keeps 80% of the way to day colours at
    // midnight, and a brighter day still wins.
    r.mapAmbient = Color::Lerp(s->ambientNight, s->ambientDay, std::max(day, mathf::Clamp01(s->mapDaylight)));
    return r;
}

// ---- ParticleEmitter -----------------------------------------------------------------

WH_REGISTER_COMPONENT(ParticleEmitter);
void ParticleEmitter::Describe(ClassBuilder& d) {
    d.Field("kind", &ParticleEmitter::kind)
        .Field("maxParticles", &ParticleEmitter::maxParticles, Limits{0, 20000})
        .Field("area", &ParticleEmitter::area)
        .Field("fallSpeed", &ParticleEmitter::fallSpeed)
        .Field("particleSize", &ParticleEmitter::particleSize)
        .Field("color", &ParticleEmitter::color)
        .Field("followCamera", &ParticleEmitter::followCamera)
        .Field("seed", &ParticleEmitter::seed);
}

// No state is kept between frames: the same index, time, centre and seed give the same place. The
// second Hash01 argument separates the random streams for x, z, starting height and speed.
Vec3 ParticleEmitter::ParticlePosition(int i, float t, Vec3 c) const {
    float rx = Hash01(i, 1, seed), rz = Hash01(i, 2, seed), ry = Hash01(i, 3, seed);
    float speed = kind == ParticleKind::Snow ? fallSpeed * 0.2f : fallSpeed;
    speed *= 0.8f + 0.4f * Hash01(i, 4, seed);
    float h = std::max(area.y, 0.01f);
    // The remainder sends a particle back to the top after a full fall: with h = 10, a start of 5
    // and speed 4, after 2 seconds 13 becomes 3, which is 2 above the centre.
    float fall = std::fmod(ry * h + t * speed, h);
    // Relative to the centre, wrapped so the box moves with a followed camera
    // without the particles jumping.
    float x = rx * area.x, z = rz * area.z;
    if (kind == ParticleKind::Snow) {
        x += std::sin(t * 0.9f + i) * 0.6f;
        z += std::cos(t * 0.7f + i * 1.3f) * 0.6f;
    }
    // Works out where the particle's repeating world position falls inside the box. With a width
    // of 20 and x = 3, centres at 10 and 11 both give world x = 13.
    float wx = std::fmod(x - c.x, area.x);
    // fmod keeps the sign of its first argument, so negative remainders are lifted into the box.
    if (wx < 0) wx += area.x;
    float wz = std::fmod(z - c.z, area.z);
    if (wz < 0) wz += area.z;
    return {c.x + wx - area.x * 0.5f, c.y + h * 0.5f - fall, c.z + wz - area.z * 0.5f};
}

}  // namespace wh
