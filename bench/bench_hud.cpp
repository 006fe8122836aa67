// The HUD's share of the fox's frame: the "Game" scene at 1280x720 (the fox
// at its spawn, the minimap and map on their schedule), timed on finished
// frames with the HUD drawn through its cache, drawn straight every frame,
// and hidden (every canvas, both sticks and the radar switched off). Prints
// each median and the HUD's share of the frame, (shown - hidden) / shown
// (goal: <= 15 %). Off-screen where there is no display; under xvfb-run the
// frames go to a real window.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "common/engine.h"
#include "common/joystick.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/gui/gui_module.h"
#include "overlays/radar_system.h"
#include "windowed.h"

namespace wh {
namespace {

// Medians of the run with the HUD hidden, ms: wall clock and process CPU.
double g_hidden = 0, g_hiddenCpu = 0;

enum Hud { kHidden = 0, kCached = 1, kStraight = 2 };

void BM_FoxSceneHud(benchmark::State& st) {
    const int mode = static_cast<int>(st.range(0));
    auto engine = bench::WindowedEngine(st, 1280, 720);
    if (!engine) return;
    if (!engine->LoadSceneNow("Game")) {
        st.SkipWithError("no game scene");
        return;
    }
    Scene& s = *engine->scene();
    if (mode == kHidden) {
        for (Canvas* c : s.FindAll<Canvas>(true)) c->SetEnabled(false);
        for (VirtualJoystick* j : s.FindAll<VirtualJoystick>(true)) j->SetEnabled(false);
        for (RadarSystem* r : s.FindAll<RadarSystem>(true)) r->SetEnabled(false);
    }
    auto* gui = engine->module<GuiModule>();
    gui->SetCached(mode != kStraight);
    for (int i = 0; i < 30; ++i) engine->Frame(1.0f / 60);  // uploads, warm caches
    const bench::FrameTimes t = bench::TimeFrames(st, *engine);
    if (!t.frames) return;
    const char* names[] = {"hidden", "through its cache", "drawn straight"};
    if (mode == kHidden) {
        g_hidden = t.median;
        g_hiddenCpu = t.cpuMedian;
        std::printf("fox's scene 1280x720, HUD %s: median %.2f ms (CPU %.2f ms), p95 %.2f ms\n", names[mode],
                    t.median, t.cpuMedian, t.p95);
        return;
    }
    const double share = g_hidden > 0 ? 100.0 * (t.median - g_hidden) / t.median : 0;
    const double cpuShare = g_hiddenCpu > 0 ? 100.0 * (t.cpuMedian - g_hiddenCpu) / t.cpuMedian : 0;
    st.counters["hud_share_pct"] = share;
    st.counters["hud_cpu_share_pct"] = cpuShare;
    st.counters["redrawn_tiles"] = gui->cacheRedrawnTiles();
    std::printf(
        "fox's scene 1280x720, HUD %s: median %.2f ms (CPU %.2f ms), p95 %.2f ms, HUD %.1f %% of the frame "
        "(%.1f %% of its CPU time)%s\n",
        names[mode], t.median, t.cpuMedian, t.p95, share, cpuShare,
        mode == kCached ? " (goal: <= 15 %)" : "");
}
// The hidden run first: the others' shares are against it.
BENCHMARK(BM_FoxSceneHud)
    ->Arg(kHidden)
    ->Arg(kCached)
    ->Arg(kStraight)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
