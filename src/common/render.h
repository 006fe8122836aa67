// Rendering as components see it: mesh renderers with per-object material
// instances, the heightfield terrain, lights, cameras (main camera, world to
// screen, rays through screen points, render-to-texture), the scene's render
// settings (ambient, sky, fog following the sun) and rain/snow emitters.
//
//   auto* r = obj->AddComponent<MeshRenderer>();
//   r->mesh = "box"; r->material.color = {1, 0, 0, 1};
//   r->SetEnabled(false);                    // a renderer switched off
//   r->material.mainTextureOffset.x += dt;   // scrolling water
//   Camera* cam = Camera::main(scene);       // active camera tagged "MainCamera"
//   Vec3 s = cam->WorldToScreenPoint(p);     // pixels, origin bottom-left, z = distance
//   Ray ray = cam->ScreenPointToRay({s.x, s.y});
//
// Textures are named: a file content/textures/<name>.png, a camera's render
// texture (Camera::targetTexture), or a generated one ("white", "grass",
// "water", "sand", "rock", "noise", "circle", "ring", "rounded", and the
// effect sheets "ripples", "spark", "slash"). Everything
// here works headless too; only drawing needs the window.
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"
#include "common/terrain.h"

namespace wh {

// A per-object material instance: changing one renderer's material never
// changes another's. Scene data: {"color": [r,g,b,a], "mainTexture": "grass",
// "mainTextureOffset": [x,y], "mainTextureScale": [x,y], "unlit": false,
// "transparent": false}, any of them.
struct Material {
    WH_RECORD(Material)
    Color color = Color::White();
    std::string mainTexture;  // empty: untextured (vertex and material colour only)
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    bool unlit = false;        // ignores lights and fog (sky dome, effects)
    bool transparent = false;  // alpha blended, drawn after the opaque objects
};

// Draws a primitive mesh ("box", "sphere", "capsule", "cylinder", "cone",
// "plane", "quad") scaled by the object's transform, or the terrain of a
// Terrain on the same object ("terrain"). Sizes: box 1x1x1 and sphere of
// diameter 1 centred; capsule and cylinder 2 high with radius 0.5; cone 1
// high, base radius 0.5 at y = -0.5; plane 10x10 facing up; quad 1x1 facing -z. Flat shaded: every
// face has one normal, so the low-poly facets read clearly.
class MeshRenderer : public Component {
    WH_COMPONENT(MeshRenderer, Component)
  public:
    std::string mesh = "box";
    Material material;
    // Faces of round meshes (sphere, capsule, cylinder, cone) around the axis (3..64).
    int segments = 8;

    // The material instance (Unity-style spelling for game code).
    Material& GetMaterial() { return material; }
    // True if it is enabled and its object active: drawn this frame.
    bool isVisible() const { return isActiveAndEnabled(); }
};

// The terrain mesh. It draws the Heightfield of a TerrainCollider on the
// same object when there is one (so what is drawn is what is walked on);
// otherwise the grid these fields describe: `size` is the extent (x width,
// y maximum height, z length) from the object's position as the grid's
// corner, and `heights` a resolution x resolution grid of values 0..1
// (row-major, z rows of x samples). Heights come from scene data, from a
// greyscale PNG (`heightmap`) or are generated from `seed` (hills with a
// flatter middle) when both are empty. Faces are coloured grass, sand below
// waterLevel + 0.3 and rock on steep slopes.
class Terrain : public Component {
    WH_COMPONENT(Terrain, Component)
  public:
    Vec3 size{256, 20, 256};
    int resolution = 129;   // samples per side (2..2049)
    std::string heightmap;  // texture name of a greyscale image
    int seed = 7;
    float waterLevel = 0.0f;  // world height of the water surface
    std::vector<float> heights;
    Color grassColor{0.36f, 0.62f, 0.25f, 1};
    Color sandColor{0.86f, 0.78f, 0.55f, 1};
    Color rockColor{0.55f, 0.55f, 0.52f, 1};

    // The grid drawn (local coordinates, heights in world units).
    const Heightfield& heightfield() const;
    // World height of the surface under a world point (clamped to the edges).
    float SampleHeight(Vec3 worldPos) const;
    // Changes whenever heightfield() may have changed (the renderer rebuilds).
    uint64_t version() const;
    // Call after editing `heights` or the other fields in place.
    void MarkChanged() { ++version_; }

  private:
    mutable Heightfield cache_;
    mutable uint64_t builtVersion_ = 0;
    uint64_t version_ = 1;
};

enum class LightType { Directional, Point };
}  // namespace wh
WH_ENUM_NAMES(wh::LightType, "directional", "point")
namespace wh {

// A light (scene data: "kind": "directional" or "point", as "type" names the
// component). The sun is the first active directional light; it shines along
// its object's forward. Intensity never goes below 0.
class Light : public Component {
    WH_COMPONENT(Light, Component)
  public:
    LightType type = LightType::Directional;
    float range = 10;  // point lights: distance at which the light is gone
    Color color{1.0f, 0.95f, 0.85f, 1};

    float intensity() const { return intensity_ < 0 ? 0 : intensity_; }
    void SetIntensity(float v) { intensity_ = v < 0 ? 0 : v; }
    void OnValidateFields() { SetIntensity(intensity_); }
    void Awake() override { OnValidateFields(); }

    // The first active directional light of the scene, or nullptr.
    static Light* Sun(Scene& scene);

  private:
    float intensity_ = 1;
};

// A camera. Perspective (fieldOfView, vertical, degrees) or orthographic
// (orthographicSize = half the view height in world units). Cameras draw in
// ascending `depth`; one with a targetTexture draws into that named render
// texture (textureWidth x textureHeight) instead of the screen. With
// refreshInterval > 0 such a camera redraws only while its texture is shown
// and its view changed, or refreshInterval seconds (real time) went by: a
// still minimap costs nothing. 0 redraws every frame.
class Camera : public Component {
    WH_COMPONENT(Camera, Component)
  public:
    float fieldOfView = 60;
    bool orthographic = false;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.53f, 0.72f, 0.9f, 1};
    bool clearWithSky = true;  // clear with the render settings' sky colour
    float depth = 0;
    std::string targetTexture;                    // empty: the screen
    int textureWidth = 256, textureHeight = 256;  // 1..4096 pixels
    float refreshInterval = 0;                    // seconds; 0: every frame
    // With refreshInterval > 0: the least real time between two drawings, so
    // a view that changes every frame (a heading-up minimap while the animal
    // turns) redraws at most 1 / refreshMinGap times a second. 0: no limit.
    float refreshMinGap = 0;

    // The active, enabled camera on the first active object tagged
    // "MainCamera", or nullptr.
    static Camera* main(Scene& scene);

    // Size of what it draws into, in pixels (the screen or its texture).
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;
    // World point to screen pixels (origin bottom-left); z is the distance in
    // front of the camera along its forward (negative: behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The ray from the camera through a screen pixel (origin bottom-left).
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2{screen.x, screen.y}); }
    // Screen pixel (x, y) at distance z in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // Column-major 4x4 matrices (OpenGL clip space) for the renderer.
    void ViewMatrix(float out[16]) const;
    void ProjectionMatrix(float out[16]) const;
};

// The scene's light and air. Ambient and sky colours move from their night
// to their day values with the sun's intensity (relative to sunFullIntensity),
// and the moonlight fades in as the sun fades out;
// fog is linear from fogStart to fogEnd and takes the sky colour when
// fogFollowsSky. With none in the scene the defaults below apply.
class RenderSettings : public Component {
    WH_COMPONENT(RenderSettings, Component)
  public:
    Color ambientDay{0.42f, 0.47f, 0.58f, 1};
    Color ambientNight{0.10f, 0.12f, 0.25f, 1};
    Color skyDay{0.56f, 0.74f, 0.92f, 1};
    Color skyNight{0.05f, 0.07f, 0.20f, 1};
    float sunFullIntensity = 1.1f;
    bool fog = true;
    bool fogFollowsSky = true;
    Color fogColor{0.70f, 0.80f, 0.90f, 1};
    float fogStart = 40;
    float fogEnd = 160;
    // Moonlight: a cool directional light that comes up as the sun goes
    // down (full at night, none in full sun), so shapes keep their sides at
    // night. Black: no moon.
    Color moonlight{0, 0, 0, 1};
    Vec3 moonDirection{0.35f, -0.8f, 0.45f};  // the way its light travels
    // Maps drawn by orthographic cameras are lit at least as at this much
    // daylight (0..1), so the map stays legible at night.
    float mapDaylight = 0;

    // The values the renderer uses this frame, for a given scene.
    struct Resolved {
        Color ambient, sky, fogColor;
        bool fog;
        float fogStart, fogEnd;
        float daylight;  // 0 night .. 1 full sun
        Color moon;      // moonlight now (already faded by the daylight)
        Vec3 moonDirection;
        Color mapAmbient;  // the ambient of orthographic (map) views
    };
    static Resolved Resolve(Scene& scene);
};

enum class ParticleKind { Rain, Snow };
}  // namespace wh
WH_ENUM_NAMES(wh::ParticleKind, "rain", "snow")
namespace wh {

// Rain or snow in a box around the object (or around the main camera when
// followCamera). Particles fall deterministically from their index and the
// time, so nothing is stored per particle. Show/hide with SetActive.
class ParticleEmitter : public Component {
    WH_COMPONENT(ParticleEmitter, Component)
  public:
    ParticleKind kind = ParticleKind::Rain;
    int maxParticles = 1500;  // 0..20000
    Vec3 area{40, 20, 40};
    float fallSpeed = 12;  // rain; snow uses a fifth of it and drifts
    float particleSize = 0.05f;
    Color color{0.75f, 0.8f, 0.95f, 0.6f};
    bool followCamera = true;
    int seed = 3;

    // Position of particle i at time t (world space), for the renderer.
    Vec3 ParticlePosition(int i, float t, Vec3 centre) const;
};

// Named texture lookups that work with or without a window (sizes are read
// from the PNG header). False if no such texture exists.
bool TextureSize(const std::string& name, int& width, int& height);

}  // namespace wh
