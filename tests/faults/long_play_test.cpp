// Long play of the fox's scene by the bot, in this process, at 0.05 s a
// frame: the resident memory (from /proc/self/statm) is sampled as it goes
// and must stay flat, within 5 % of its size at the end of the warm-up, and
// the scene's object count must stay bounded. Twelve simulated minutes in
// CI, the hour (72,000 frames) under WH_SOAK. The samples' summary is
// printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "bot/bot.h"
#include "common/engine.h"
#include "common/log.h"
#include "engine/core/runner.h"
#include "engine/core/state_dump.h"
#include "faults/fault_support.h"
#include "load_scene.h"

namespace wh::faults {
namespace {

constexpr float kDt = 0.05f;

size_t ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    size_t pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

struct Sample {
    int frame;
    size_t rss;
    size_t objects;
};

TEST(LongPlay, MemoryStaysFlatAndTheObjectsBounded) {
    const int frames = Count(14400, 3600, 72000);  // 12 and 3 simulated minutes, or the hour
    const int every = frames / 60;                 // sixty samples
    const int warmUp = frames / 4;
    const uint64_t seed = Seed();
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    cfg.seed = seed;
    Engine engine(cfg);
    ASSERT_TRUE(LoadsScene(engine, "Game"));
    Bot bot(seed);
    InputScript none;
    InputFeed feed(none, [&bot](Engine& e) { return bot.Play(e); });

    HangGuard guard(3600);
    guard.Case(Str("the long play (seed ", seed, ")"));
    std::vector<Sample> samples;
    size_t mostObjects = 0;
    const auto t0 = std::chrono::steady_clock::now();
    {
        LogCapture log;
        for (int f = 1; f <= frames; ++f) {
            ASSERT_TRUE(feed.Feed(engine, engine.clock().frameCount() + 1));
            engine.Frame(kDt);
            ASSERT_NE(engine.scene(), nullptr);
            mostObjects = std::max(mostObjects, engine.scene()->objectCount());
            if (f % every == 0) samples.push_back({f, ResidentBytes(), engine.scene()->objectCount()});
        }
        int errors = 0;
        for (const LogLine& l : log.lines()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 0) << "error lines in the log of the long play";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(NonFiniteTransforms(DumpScene(*engine.scene())), std::vector<std::string>{});

    // After the warm-up: the resident memory against its size at the end of
    // the warm-up, and the objects against the most seen during it.
    const auto firstAfter =
        std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.frame >= warmUp; });
    ASSERT_NE(firstAfter, samples.end());
    size_t warmObjects = 0;
    for (auto it = samples.begin(); it <= firstAfter; ++it) warmObjects = std::max(warmObjects, it->objects);
    const size_t base = firstAfter->rss;
    size_t low = base, high = base, lowObjects = SIZE_MAX, highObjects = 0;
    for (auto it = firstAfter; it != samples.end(); ++it) {
        low = std::min(low, it->rss), high = std::max(high, it->rss);
        lowObjects = std::min(lowObjects, it->objects), highObjects = std::max(highObjects, it->objects);
    }
    const double growth = 100.0 * (static_cast<double>(high) - static_cast<double>(base)) / base;
    std::printf(
        "long play: %d frames at %.2f s (%.1f simulated minutes, seed %llu) in %.1f s; %s\n"
        "  resident memory after the warm-up (frame %d): %.1f MB at its end, %.1f to %.1f MB (%+.2f %%), "
        "%.1f MB at the last frame\n"
        "  objects: %zu to %zu after the warm-up (at most %zu during it), at most %zu in any frame\n",
        frames, kDt, frames * kDt / 60, static_cast<unsigned long long>(seed), seconds, bot.Summary().c_str(),
        firstAfter->frame, base / 1e6, low / 1e6, high / 1e6, growth, samples.back().rss / 1e6, lowObjects,
        highObjects, warmObjects, mostObjects);
    // Objects copied from templates (enemies, corpses, effects, drops) come
    // and go; their count may wander but not climb without end.
    EXPECT_LE(highObjects, warmObjects + warmObjects / 2) << "objects pile up";
    // The sanitizer's quarantine keeps freed memory resident by design, so
    // only the ordinary build judges the resident size.
    if (!kSanitized) {
        EXPECT_LE(growth, 5.0) << "resident memory grows";
    }
}

}  // namespace
}  // namespace wh::faults
