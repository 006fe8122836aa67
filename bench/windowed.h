// Benchmarks of drawn frames: an engine with a game window of a given size
// (off-screen where there is no display) and the timing of its frames, one
// frame of 1/60 s per benchmark iteration, as the median and 95th percentile.
// Each timed frame is a finished one: glFinish waits until the driver has
// drawn it (a window's swap would), so no drawing spills into the next frame
// or piles up; the process's resident memory before and after the timed
// frames shows that nothing does. Beside the wall-clock times, the process's
// CPU time per frame (every thread: the game's and the driver's rasterizer
// threads) is the work a frame takes, steadier than the wall clock on a
// machine that other jobs share.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "common/engine.h"
#include "engine/render/gl_api.h"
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
    double cpuMedian = 0;        // ms of CPU time of the whole process
    size_t frames = 0;
    double rssMb = 0, rssGrowthMb = 0;  // after the timed frames; their growth
};

// CPU time of the whole process (all its threads) in ms.
inline double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The process's resident memory in MB (0 where /proc is not there).
inline double ResidentMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? resident * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Times one finished frame per iteration, `beforeEach` run untimed ahead of
// each; sets the run's median_ms, p95_ms, rss_mb and rss_growth_mb counters.
template <class BeforeEach>
FrameTimes TimeFrames(benchmark::State& st, Engine& engine, BeforeEach beforeEach) {
    std::vector<double> ms, cpu;
    glFinish();  // nothing of the warm-up frames is left to draw
    const double rssBefore = ResidentMb();
    for (auto _ : st) {
        beforeEach();
        const double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60);
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(ProcessCpuMs() - c0);
    }
    FrameTimes r;
    if (ms.empty()) return r;
    r.rssMb = ResidentMb();
    r.rssGrowthMb = r.rssMb - rssBefore;
    st.counters["rss_mb"] = r.rssMb;
    st.counters["rss_growth_mb"] = r.rssGrowthMb;
    std::sort(cpu.begin(), cpu.end());
    r.cpuMedian = cpu[cpu.size() / 2];
    st.counters["cpu_ms"] = r.cpuMedian;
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
