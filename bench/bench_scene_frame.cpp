// Frame time of a content scene in the game window, drawn as the player sees
// it: the "Game" scene (the fox at its spawn) at a landscape phone's 844x390,
// off-screen where there is no display. Prints the median and 95th
// percentile, and the median of each stage of the frame (frame_stages.h);
// `make bench-web` prints the web build's figures for the same scene beside
// these. WH_BENCH_SCENE picks another scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/engine.h"
#include "engine/core/frame_stages.h"
#include "windowed.h"

namespace wh {
namespace {

void BM_SceneFrame844x390(benchmark::State& st) {
    const char* env = std::getenv("WH_BENCH_SCENE");
    const std::string name = env && *env ? env : "Game";
    auto engine = bench::WindowedEngine(st, 844, 390);
    if (!engine) return;
    if (!engine->LoadSceneNow(name)) {
        st.SkipWithError(("scene did not load: " + name).c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 60);  // uploads, the first second of play
    auto* stages = engine->module<FrameStages>();
    std::vector<FrameStages::Times> frames;
    const bench::FrameTimes t = bench::TimeFrames(st, *engine, [&] {
        if (stages) frames.push_back(stages->lastFrame());  // the frame before this one
    });
    if (!t.frames) return;
    if (stages && frames.size() > 1) {
        frames.erase(frames.begin());  // the last warm-up frame
        frames.push_back(stages->lastFrame());
        std::string line = "desktop frame stages (median ms):";
        for (int k = 0; k < FrameStages::kStages; ++k) {
            std::vector<double> v;
            for (const FrameStages::Times& f : frames) v.push_back(f[k]);
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            char buf[64];
            std::snprintf(buf, sizeof buf, " %s %.2f", FrameStages::Name(k), v[v.size() / 2]);
            line += buf;
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf(
        "desktop frame, scene %s at 844x390: median %.2f ms, p95 %.2f ms (%zu frames), %.0f MB resident\n",
        name.c_str(), t.median, t.p95, t.frames, t.rssMb);
}
BENCHMARK(BM_SceneFrame844x390)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
