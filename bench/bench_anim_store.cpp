// Benchmarks of the progress store (a read from memory, the end-of-frame
// commit of three changed keys to SQLite, with the largest size its WAL file
// reached, the backup of a game scene's start, a saved-game file's export and
// import) and of animation sampling for a crowd: 200 characters of 12 bones
// playing two layers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/animation.h"
#include "common/engine.h"
#include "common/store.h"

using namespace wh;

// Reads go round 18 known keys, one per pass, so the time is that of a single lookup averaged over
// names of different lengths.
static void BM_StoreRead(benchmark::State& state) {
    ProgressStore s(":memory:");
    const char* keys[] = {
        "RESETGAME",   "CHARACTER",       "FIRSTPLAY", "TUTORIALSHOWED", "BUYUME_X",     "BUYUME_Y",
        "BUYUME_Z",    "CHARACTERLEVEL",  "CURRENTXP", "BABYCONTROL",    "WOMANCONTROL", "QUESTNUMBERCOUNTER",
        "QUEST0COUNT", "QUESTSCOMPLETED", "DAYLENGTH", "CURRENTTIME",    "CURRENTDAY",   "CURRENTSEASON"};
    // Sets each key beforehand, so no timed read asks for a missing one.
    for (const char* k : keys) s.SetInt(k, 3);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.GetInt(keys[i]));
        // keys is an array of pointers, so the sizeof ratio is its element count, 18: after index
        // 17 comes 0 again.
        i = (i + 1) % (sizeof keys / sizeof keys[0]);
    }
}
BENCHMARK(BM_StoreRead);

static void BM_StoreCommit3Keys(benchmark::State& state) {
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wh_bench_store_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The enclosing block destroys the store before remove_all deletes the directory under it.
        ProgressStore s((dir / "progress.db").string());
        for (int k = 0; k < 40; ++k) s.SetInt("QUEST" + std::to_string(k) + "COUNT", k);
        // Commits the 40 starting keys outside the timing, so that a timed commit has just the
        // three keys set in its own pass to write.
        s.Commit();
        const std::filesystem::path wal = dir / "progress.db-wal";
        uintmax_t walMax = 0;
        int n = 0;
        for (auto _ : state) {
            ++n;
            // n grows with each pass, so the three keys get new values before each commit.
            s.SetFloat("CURRENTTIME", n * 1e-4f);
            s.SetInt("CURRENTXP", n);
            s.SetInt("QUEST3COUNT", n);
            benchmark::DoNotOptimize(s.Commit());
            // Samples the WAL size on every hundredth pass to keep the file query's share of the
            // timing small; a run of fewer than 100 passes reports 0. On an error file_size
            // returns the largest uintmax_t, which would win the max, hence the test of ec.
            if (n % 100 == 0) {
                std::error_code ec;
                uintmax_t size = std::filesystem::file_size(wal, ec);
                if (!ec) walMax = std::max(walMax, size);
            }
        }
        state.counters["wal_max_KB"] = static_cast<double>(walMax) / 1024;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommit3Keys)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The backup kept at each start of a game scene: three full slots copied
// beside the store and the older backups moved up; with the backup's size.
static void BM_StoreKeepBackup3Slots(benchmark::State& state) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wh_bench_backup_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        ProgressStore s((dir / "progress.db").string());
        for (int slot = 1; slot <= ProgressStore::kSlotCount; ++slot) {
            // The slot is chosen before its keys are set, so each slot gets its own 41 keys: 40
            // counts and one float.
            s.SelectSlot(slot);
            for (int k = 0; k < 40; ++k) s.SetInt("QUEST" + std::to_string(k) + "COUNT", k);
            s.SetFloat("CURRENTTIME", 0.25f);
        }
        s.Commit();
        // From the second pass on, an earlier pass has already left a backup, so the moving up is
        // timed too.
        for (auto _ : state) benchmark::DoNotOptimize(s.KeepBackup());
        std::error_code ec;
        state.counters["backup_KB"] =
            static_cast<double>(std::filesystem::file_size(s.BackupPath(1), ec)) / 1024;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreKeepBackup3Slots)->Unit(benchmark::kMillisecond);

// A slot of 60 keys written as a saved-game file and read back with every
// check (the export and the import's parse), with the file's size.
static void BM_SaveFileExportImport(benchmark::State& state) {
    ProgressStore s(":memory:");
    for (int k = 0; k < 50; ++k) s.SetInt("QUEST" + std::to_string(k) + "COUNT", k);
    for (const char* f : {"BUYUME_X", "BUYUME_Y", "BUYUME_Z", "CURRENTTIME", "DAYLENGTH"})
        s.SetFloat(f, 0.7f);
    std::string text, error;
    size_t bytes = 0;
    for (auto _ : state) {
        // The text from slot 1 is imported into slot 2 rather than over its own source.
        s.ExportSlot(1, &text, &error);
        benchmark::DoNotOptimize(s.ImportSlot(2, text, &error));
        bytes = text.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveFileExportImport)->Unit(benchmark::kMicrosecond);

static void BM_AnimSample200x12Bones2Layers(benchmark::State& state) {
    // Parents must stand before their children: the loop that builds the skeleton finds each
    // parent by its path among the objects already created.
    const char* bones[] = {"Body",       "Body/Neck",     "Body/Neck/Head", "Body/Neck/Head/Jaw",
                           "Body/Tail",  "Body/Tail/Tip", "Body/LegFL",     "Body/LegFR",
                           "Body/LegBL", "Body/LegBR",    "Body/EarL",      "Body/EarR"};
    AnimationClip& run = AnimationClip::Create("bench_run");
    run.length = 0.6f;
    run.wrapMode = WrapMode::Loop;
    AnimationClip& bite = AnimationClip::Create("bench_bite");
    bite.length = 0.5f;
    bite.wrapMode = WrapMode::Loop;
    for (int b = 0; b < 12; ++b) {
        // Keys lie 0.1 s apart. The run uses k = 0 to 6, ending at its length of 0.6 s; the bite
        // stops at k = 5, its length of 0.5 s. Only the run has position keys, so the layers
        // overlap in rotation alone.
        for (int k = 0; k <= 6; ++k) {
            float t = k * 0.1f;
            run.AddEulerKey(bones[b], t, {20.0f * std::sin(t * 10 + b), 0, 5.0f * k});
            run.AddPositionKey(bones[b], t, {0, 0.1f * std::sin(t * 10), 0.2f});
            if (k <= 5) bite.AddEulerKey(bones[b], t, {-30.0f * std::sin(t * 6), 3.0f * b, 0});
        }
    }
    Engine engine;
    Scene& scene = engine.NewScene("Crowd");
    std::vector<Animation*> anims;
    for (int c = 0; c < 200; ++c) {
        SceneObject* root = scene.CreateObject("Animal" + std::to_string(c));
        for (const char* path : bones) {
            std::string p = path;
            size_t slash = p.rfind('/');
            // "Body/Neck/Head" splits at its last slash: the parent is found as "Body/Neck" and
            // the new object is named "Head". "Body" has no slash and hangs directly under the
            // root.
            SceneObject* parent = slash == std::string::npos ? root : root->Find(p.substr(0, slash));
            scene.CreateObject(slash == std::string::npos ? p : p.substr(slash + 1), parent);
        }
        auto* a = root->AddComponent<Animation>();
        // Playback is started by hand after engine.Start(), so that every character gets the same
        // clips and weights.
        a->playAutomatically = false;
        a->AddClip(&run);
        // A layer of its own lets the bite play without replacing the run.
        a->AddClip(&bite)->layer = 2;
        anims.push_back(a);
    }
    engine.Start();
    for (Animation* a : anims) {
        a->Play("bench_run");
        a->State("bench_bite")->weight = 0.5f;
        a->Play("bench_bite");
        a->State("bench_bite")->weight = 0.5f;  // half over the run: both layers blend
    }
    // Steps the animations directly instead of running engine frames, so the rest of the engine
    // stays out of the figure. One pass advances all 200 characters, 2,400 bones, by 1/60 s;
    // divide by 200 for the cost of one character.
    for (auto _ : state)
        for (Animation* a : anims) a->Step(1.0f / 60);
    state.counters["characters"] = 200;
}
BENCHMARK(BM_AnimSample200x12Bones2Layers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
