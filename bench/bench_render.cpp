// Frame time of a full windowed frame under Mesa (software renderer when no
// GPU): 1280x720, a 256x256 terrain, 200 low-poly props, 100 animals of a
// dozen primitives each, a HUD of 40 widgets and both joysticks. Prints the
// median and 95th percentile (goal: median <= 16.7 ms), the process's CPU
// time a frame and the triangles drawn. The same world is drawn at our own
// mesh detail (8 segments around a round primitive) and at the detail of
// another engine's default primitives (64 around), the load of the matched
// scene we compare with. Off-screen where there is no display.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "common/engine.h"
#include "common/joystick.h"
#include "common/render.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/render/render_module.h"
#include "windowed.h"

namespace wh {
namespace {

// Each run opens an engine, builds one fixed world out of named meshes, lets a few frames pass
// untimed, then hands the engine to the shared timing loop and reports its results with the
// renderer's counts. Placement comes from a generator with a constant seed, so both runs lay out
// the same scene. Detail travels through this global rather than as a parameter, so it must be set
// before the world is built; changing it later leaves existing meshes as they were.
int g_segments = 8;  // around each round primitive of the world being built

// The mesh name doubles as the object's name. Position and scale are relative to the parent, so
// placing or turning the parent carries its parts along.
void Mesh(Scene& s, SceneObject* parent, const char* mesh, Vec3 pos, Vec3 scale, Color c) {
    SceneObject* o = s.CreateObject(mesh, parent);
    o->SetLocalPosition(pos);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = c;
    r->segments = g_segments;
}

void BuildWorld(Scene& s) {
    SceneObject* sun = s.CreateObject("Sun");
    sun->SetEulerAngles({45, 200, 0});
    sun->AddComponent<Light>();
    s.CreateObject("Settings")->AddComponent<RenderSettings>();
    SceneObject* t = s.CreateObject("Terrain");
    t->SetPosition({-128, 0, -128});
    auto* terrain = t->AddComponent<Terrain>();
    terrain->size = {256, 16, 256};
    terrain->resolution = 256;
    terrain->waterLevel = 1.5f;
    t->AddComponent<MeshRenderer>()->mesh = "terrain";
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
        // The state wraps at 32 bits, and its top 24 bits become a fraction below 1, which a float
        // holds exactly. From seed 12345 the first state is 87628868, shifted to 342300, a
        // fraction of about 0.0204, so rnd(-80, 80) gives about -76.74.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((seed >> 8) / 16777216.0f);
    };
    for (int i = 0; i < 200; ++i) {
        // Declarators are evaluated left to right, so x takes the first draw and z the second; as
        // two arguments of one call their order would be unspecified.
        float x = rnd(-80, 80), z = rnd(-80, 80);
        Vec3 p{x, terrain->SampleHeight({x, 0, z}), z};
        SceneObject* prop = s.CreateObject("Prop");
        prop->SetPosition(p);
        // True for 67 of the 200 props (0, 3, up to 198), which get two meshes; the other 133 get
        // one, 267 in all.
        if (i % 3 == 0) {
            Mesh(s, prop, "cylinder", {0, 0.9f, 0}, {0.35f, 0.9f, 0.35f}, {0.45f, 0.3f, 0.18f, 1});
            Mesh(s, prop, "cone", {0, 2.6f, 0}, {2.2f, 2.8f, 2.2f}, {0.2f, 0.45f, 0.2f, 1});
        } else {
            Mesh(s, prop, "sphere", {0, 0.2f, 0}, {1.4f, 0.8f, 1.1f}, {0.55f, 0.56f, 0.57f, 1});
        }
    }
    for (int i = 0; i < 100; ++i) {
        float x = rnd(-40, 40), z = rnd(-10, 70);
        SceneObject* a = s.CreateObject("Animal");
        a->SetPosition({x, terrain->SampleHeight({x, 0, z}), z});
        a->SetEulerAngles({0, rnd(0, 360), 0});
        Color body = i % 2 ? Color{0.93f, 0.48f, 0.13f, 1} : Color{0.08f, 0.08f, 0.09f, 1};
        Mesh(s, a, "capsule", {0, 0.52f, 0}, {0.44f, 0.45f, 0.44f}, body);
        Mesh(s, a, "sphere", {0, 0.5f, 0.38f}, {0.36f, 0.38f, 0.3f}, Color::White());
        Mesh(s, a, "sphere", {0, 0.85f, 0.62f}, {0.36f, 0.34f, 0.36f}, body);
        Mesh(s, a, "cone", {0, 0.8f, 0.86f}, {0.18f, 0.26f, 0.18f}, Color::White());
        Mesh(s, a, "cone", {-0.12f, 1.05f, 0.58f}, {0.14f, 0.2f, 0.1f}, body);
        Mesh(s, a, "cone", {0.12f, 1.05f, 0.58f}, {0.14f, 0.2f, 0.1f}, body);
        Mesh(s, a, "capsule", {0, 0.62f, -0.62f}, {0.16f, 0.3f, 0.16f}, body);
        Mesh(s, a, "sphere", {0, 0.88f, -0.86f}, {0.17f, 0.2f, 0.17f}, Color::White());
        // l % 2 picks the side and l < 2 the end: 0 and 1 sit at z 0.32, 2 and 3 at z -0.3. With
        // the eight parts above that makes twelve meshes an animal.
        for (int l = 0; l < 4; ++l)
            Mesh(s, a, "cylinder", {l % 2 ? 0.16f : -0.16f, 0.17f, l < 2 ? 0.32f : -0.3f},
                 {0.12f, 0.17f, 0.12f}, {0.2f, 0.13f, 0.1f, 1});
    }
    SceneObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 8, -14});
    cam->SetEulerAngles({14, 0, 0});
    // The farthest terrain corner is about 191 units from the camera across the ground, so a far
    // plane of 300 takes in the whole terrain.
    cam->AddComponent<Camera>()->farClipPlane = 300;

    // HUD: 40 widgets (panels, bars, texts, buttons).
    SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 10; ++i) {
        SceneObject* row = s.CreateObject("Row", canvas);
        auto* rt = row->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        // Rows step down from the top left corner, 30 apart and 26 high, so row 9 starts at -286.
        rt->anchoredPosition = {16, -16 - 30.0f * i};
        rt->sizeDelta = {300, 26};
        row->AddComponent<Image>()->sprite = "rounded";
        SceneObject* label = s.CreateObject("Label", row);
        label->AddComponent<RectTransform>()->sizeDelta = {100, 26};
        auto* tx = label->AddComponent<Text>();
        tx->text = "Water";
        tx->bold = tx->outline = true;
        tx->fontSize = 17;
        SceneObject* bar = s.CreateObject("Bar", row);
        bar->AddComponent<RectTransform>()->sizeDelta = {180, 14};
        bar->AddComponent<Slider>()->SetValue(0.6f);
        SceneObject* btn = s.CreateObject("Button", canvas);
        auto* bt = btn->AddComponent<RectTransform>();
        bt->anchorMin = bt->anchorMax = {1, 0};
        // Two columns and five rows, measured from the bottom right corner: i = 9 lands at x -210,
        // y 540. Steps of 130 and 60 leave gaps of 10 between 120 x 50 buttons.
        bt->anchoredPosition = {-80.0f - (i % 2) * 130, 300.0f + (i / 2) * 60};
        bt->sizeDelta = {120, 50};
        btn->AddComponent<Image>()->sprite = "rounded";
        btn->AddComponent<Button>();
    }
    auto* move = s.CreateObject("MovementJoystick")->AddComponent<VirtualJoystick>();
    move->center = {0.12f, 0.22f};
    auto* look = s.CreateObject("CameraJoystick")->AddComponent<VirtualJoystick>();
    look->joystickName = "CameraJoystick";
    look->keys = JoystickKeys::Camera;
    look->center = {0.88f, 0.22f};
}

void RenderFrame(benchmark::State& st, int segments) {
    auto engine = bench::WindowedEngine(st, 1280, 720);
    if (!engine) return;
    g_segments = segments;
    BuildWorld(engine->NewScene("Bench"));
    engine->Start();
    for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60);  // uploads, warm caches
    const bench::FrameTimes t = bench::TimeFrames(st, *engine);
    if (!t.frames) return;
    // Needs no null check, because WindowedEngine returns an engine only when this module exists
    // and has a window.
    auto* render = engine->module<RenderModule>();
    const int drawCalls = render->drawCalls();
    const double triangles = static_cast<double>(render->trianglesDrawn());
    st.counters["draw_calls"] = drawCalls;
    st.counters["triangles"] = triangles;
    std::printf(
        "render frame 1280x720, %d segments: median %.2f ms (CPU %.2f ms), p95 %.2f ms, %d draw calls, "
        "%.0f k triangles, %.0f MB resident (%+.1f MB over the timed frames)%s\n",
        segments, t.median, t.cpuMedian, t.p95, drawCalls, triangles / 1000, t.rssMb, t.rssGrowthMb,
        segments == 8 ? " (goal: median <= 16.7 ms)" : "");
}

void BM_RenderFrame1280x720(benchmark::State& st) {
    RenderFrame(st, 8);
}
// A fixed count keeps the library from trying several iteration numbers, each of which would build
// the world again. With 120 samples p95 is sorted entry 114, leaving five above it.
BENCHMARK(BM_RenderFrame1280x720)->Unit(benchmark::kMillisecond)->Iterations(120);

// At the triangle load of the matched scene.
void BM_RenderFrameDense1280x720(benchmark::State& st) {
    RenderFrame(st, 64);
}
BENCHMARK(BM_RenderFrameDense1280x720)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
