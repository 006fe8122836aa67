// Benchmarks of the ambient life: one frame of a scene holding only a flock
// of N birds of the game's Bird template (animator, wobble, the swarm's bob
// and the hub's turn), so the cost per bird can be read off; and one frame
// of the game's ambient template (ripples, stones, the water wheel).
#include <benchmark/benchmark.h>

#include <string>

#include "common/engine.h"

using namespace wh;

static void BM_FlockFrame(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    Engine engine;
    const std::string scene = R"({"name": "Flock", "objects": [
        {"name": "Hub", "position": [0, 10, 0], "components": [{"type": "SwarmCenter", "speed": 12}],
         "children": [{"name": "Swarm", "position": [15, 0, 0], "euler": [0, 180, 0],
           "components": [{"type": "Swarm", "bird": {"template": "Bird"}, "birdsCount": )" +
                              std::to_string(birds) + R"(,
             "swarmRadius": 6, "birdsDistance": 1.5, "amplitude": 1.5, "speed": 30}]}]}]})";
    if (!engine.LoadSceneFromText(scene, "flock.json")) {
        state.SkipWithError("the flock scene did not load");
        return;
    }
    engine.RunFrames(10, 0.02f);
    for (auto _ : state) engine.Frame(0.02f);
    state.counters["birds"] = birds;
}
BENCHMARK(BM_FlockFrame)->Arg(0)->Arg(18)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_AmbientLifeFrame(benchmark::State& state) {
    Engine engine;
    if (!engine.LoadSceneFromText(R"({"name": "Life", "objects": [{"template": "AmbientLife"}]})",
                                  "life.json")) {
        state.SkipWithError("the ambient template did not load");
        return;
    }
    engine.RunFrames(10, 0.02f);
    for (auto _ : state) engine.Frame(0.02f);
}
BENCHMARK(BM_AmbientLifeFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
