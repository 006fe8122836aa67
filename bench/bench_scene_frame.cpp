// Frame time of a content scene in the game window, drawn as the player sees
// it: the "Game" scene (the fox at its spawn) at a landscape phone's 844x390,
// off-screen where there is no display. Prints the median and 95th
// percentile; `make bench-web` prints the web build's figures for the same
// scene beside these. WH_BENCH_SCENE picks another scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/engine.h"
#include "engine/render/render_module.h"

namespace wh {
namespace {

void BM_SceneFrame844x390(benchmark::State& st) {
    const char* env = std::getenv("WH_BENCH_SCENE");
    const std::string name = env && *env ? env : "Game";
    EngineConfig cfg;
    cfg.headless = false;
    cfg.width = 844;
    cfg.height = 390;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    auto* render = engine.module<RenderModule>();
    if (!render || !render->hasWindow()) {
        st.SkipWithError("no GL window");
        return;
    }
    if (!engine.LoadSceneNow(name)) {
        st.SkipWithError(("scene did not load: " + name).c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);  // uploads, the first second of play
    std::vector<double> ms;
    for (auto _ : st) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    double median = ms[ms.size() / 2], p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    st.counters["median_ms"] = median;
    st.counters["p95_ms"] = p95;
    std::printf("desktop frame, scene %s at 844x390: median %.2f ms, p95 %.2f ms (%zu frames)\n",
                name.c_str(), median, p95, ms.size());
}
BENCHMARK(BM_SceneFrame844x390)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
