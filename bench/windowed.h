// Benchmarks of drawn frames: an engine with a game window of a given size
// (off-screen where there is no display) and the timing of its frames, one
// frame of 1/60 s per benchmark iteration, as the median and 95th percentile.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "common/engine.h"
#include "engine/render/render_module.h"

namespace wh::bench {

// An engine drawing into a w x h window with its progress in memory, or none
// (and the run marked as skipped) when no GL window opens.
inline std::unique_ptr<Engine> WindowedEngine(benchmark::State& st, int w, int h) {
    EngineConfig cfg;
    cfg.headless = false;
    cfg.width = w;
    cfg.height = h;
    cfg.storePath = ":memory:";
    auto engine = std::make_unique<Engine>(cfg);
    auto* render = engine->module<RenderModule>();
    if (!render || !render->hasWindow()) {
        st.SkipWithError("no GL window");
        return nullptr;
    }
    return engine;
}

struct FrameTimes {
    double median = 0, p95 = 0;  // ms
    size_t frames = 0;
};

// Times one frame per iteration, `beforeEach` run untimed ahead of each; sets
// the run's median_ms and p95_ms counters.
template <class BeforeEach>
FrameTimes TimeFrames(benchmark::State& st, Engine& engine, BeforeEach beforeEach) {
    std::vector<double> ms;
    for (auto _ : st) {
        beforeEach();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    FrameTimes r;
    if (ms.empty()) return r;
    std::sort(ms.begin(), ms.end());
    r.median = ms[ms.size() / 2];
    r.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    r.frames = ms.size();
    st.counters["median_ms"] = r.median;
    st.counters["p95_ms"] = r.p95;
    return r;
}

inline FrameTimes TimeFrames(benchmark::State& st, Engine& engine) {
    return TimeFrames(st, engine, [] {});
}

}  // namespace wh::bench
