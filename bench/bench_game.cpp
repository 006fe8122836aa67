// Frame cost of the real game scene (the fox's valley with its HUD, enemies,
// collectibles, sky and quests), headless at 50 frames a second, with the
// animal standing (goal: at most 0.5 ms per frame). The store is kept in
// memory so disk speed does not enter the figure.
#include <benchmark/benchmark.h>

#include <string>

#include "common/engine.h"

namespace wh {
namespace {

void BM_GameSceneIdle(benchmark::State& st) {
    EngineConfig cfg;
    cfg.fixedDelta = true;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    std::string error;
    const SceneEntry* game = engine.LoadSceneList(&error) ? engine.FindScene("Game") : nullptr;
    if (!game || !engine.LoadSceneNow(game->number)) {
        st.SkipWithError(("the game scene did not load: " + error).c_str());
        return;
    }
    engine.RunFrames(100, 0.02f);  // spawns, first paths, settled bodies
    for (auto _ : st) engine.Frame(0.02f);
    st.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
}
BENCHMARK(BM_GameSceneIdle)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
