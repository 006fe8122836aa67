// Frame cost of the game scene's minimap and map pictures under Mesa: the
// whole game scene at 1280x720, its two texture cameras redrawing every frame
// (refreshInterval 0) against the schedule they use (refreshInterval 1: only
// while shown, and only when the view changed or a second went by), with the
// player standing still and with the player turning (heading up: every turn
// changes the picture). Prints the median frame time and how many texture
// drawings 120 frames made.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "common/engine.h"
#include "common/render.h"
#include "common/scene.h"
#include "engine/render/render_module.h"
#include "windowed.h"

namespace wh {
namespace {

void BM_GameSceneMinimap(benchmark::State& st) {
    const float interval = static_cast<float>(st.range(0));
    const bool turning = st.range(1) != 0;
    auto engine = bench::WindowedEngine(st, 1280, 720);
    if (!engine) return;
    if (!engine->LoadSceneNow("Game")) {
        st.SkipWithError("no game scene");
        return;
    }
    Scene& s = *engine->scene();
    for (Camera* c : s.FindAll<Camera>(true))
        if (!c->targetTexture.empty()) c->refreshInterval = interval;
    SceneObject* player = s.FindByPath("Player");
    for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60);  // uploads, warm caches
    auto* render = engine->module<RenderModule>();
    const int before = render->renderTextureRedraws();
    const bench::FrameTimes t = bench::TimeFrames(st, *engine, [&] {
        if (turning && player) player->Rotate({0, 2, 0});
    });
    if (!t.frames) return;
    const int redraws = render->renderTextureRedraws() - before;
    st.counters["texture_redraws"] = redraws;
    std::printf(
        "game scene, refreshInterval %.0f, player %s: median %.2f ms, %d texture drawings in %zu frames, "
        "%.0f MB resident (%+.1f MB over them)\n",
        static_cast<double>(interval), turning ? "turning" : "still", t.median, redraws, t.frames, t.rssMb,
        t.rssGrowthMb);
}
BENCHMARK(BM_GameSceneMinimap)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
