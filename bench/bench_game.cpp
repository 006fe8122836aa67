// Frame cost of the real game scene (the fox's valley with its HUD, enemies,
// collectibles, birds, sky and quests), headless at 50 frames a second: with
// the animal standing, and with the bot playing through the task chain as a
// player would (goal: at most 0.5 ms per frame). The store is kept in memory
// so disk speed does not enter the figure.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bot/bot.h"
#include "common/engine.h"
#include "engine/core/runner.h"

namespace wh {
namespace {

bool LoadGame(Engine& engine, benchmark::State& st) {
    std::vector<std::string> errors;
    if (engine.LoadSceneNow("Game", &errors)) return true;
    st.SkipWithError(("the game scene did not load: " + (errors.empty() ? "" : errors[0])).c_str());
    return false;
}

EngineConfig BenchConfig() {
    EngineConfig cfg;
    cfg.fixedDelta = true;
    cfg.storePath = ":memory:";
    return cfg;
}

void BM_GameSceneIdle(benchmark::State& st) {
    Engine engine(BenchConfig());
    if (!LoadGame(engine, st)) return;
    engine.RunFrames(100, 0.02f);  // spawns, first paths, settled bodies
    for (auto _ : st) engine.Frame(0.02f);
    st.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
}
BENCHMARK(BM_GameSceneIdle)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The bot's input goes through the same feed as a replayed script; its own
// thinking is part of the figure, as a player's hands would not be.
void BM_GameSceneWithBot(benchmark::State& st) {
    Engine engine(BenchConfig());
    if (!LoadGame(engine, st)) return;
    Bot bot(7);
    InputScript none;
    InputFeed feed(none, [&bot](Engine& e) { return bot.Play(e); });
    for (auto _ : st) {
        if (!feed.Feed(engine, engine.clock().frameCount() + 1)) {
            st.SkipWithError("the bot's input was refused");
            return;
        }
        engine.Frame(0.02f);
    }
    st.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
}
// 6,000 frames: two minutes of play, about the whole task chain.
BENCHMARK(BM_GameSceneWithBot)->Unit(benchmark::kMillisecond)->Iterations(6000);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
