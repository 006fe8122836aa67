// Cost of polling touch areas: the three polls over ten fingers, as a player
// controller makes them every frame, with the heap allocations they make
// counted (goal: none, and well under a microsecond a poll).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "common/input.h"
#include "control/touch_screen_val.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene_runtime.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation of this program is counted. (GCC sees the malloc/free pair
// through the replaced operators as a mismatch; it is the pair they are.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace wh {
namespace {

void BM_TouchAreaPolls(benchmark::State& st) {
    InputState in;
    in.SetScreenSize({1920, 1080});
    for (int i = 0; i < 10; ++i)
        in.TouchEvent(i, {static_cast<float>(90 + 180 * i), static_cast<float>(50 + 100 * i)},
                      TouchPhase::Began);
    FrameLoop::NextInputFrame(in);
    for (int i = 0; i < 10; i += 2)
        in.TouchEvent(i, {static_cast<float>(100 + 180 * i), static_cast<float>(60 + 100 * i)},
                      TouchPhase::Moved);
    TouchScreenVal mover(Rect(0, 0, 640, 1080), in);
    TouchScreenVal press(Rect(1280, 0, 640, 540), in);
    const long before = g_allocations.load();
    for (auto _ : st) {
        benchmark::DoNotOptimize(press.OnTouchPress());
        benchmark::DoNotOptimize(press.OnTouchPosition());
        benchmark::DoNotOptimize(mover.OnTouchDirection());
    }
    st.counters["allocations per round"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(st.iterations());
    st.counters["fingers"] = 10;
}
BENCHMARK(BM_TouchAreaPolls);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
