// Seeded mutations of what the game reads from outside: the scene files and
// templates of content/, the inventory's equip text and --input scripts.
// Each mutated input must be read without a crash, a sanitizer report or a
// hang: refused with a clear error naming the file (a scene or a script), or
// taken and played for a few frames with every transform staying finite.
// The counts of each outcome are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <regex>

#include "common/engine.h"
#include "common/log.h"
#include "engine/core/runner.h"
#include "engine/core/state_dump.h"
#include "faults/fault_support.h"
#include "faults/mutator.h"
#include "items/character_inventory.h"
#include "load_scene.h"

namespace wh::faults {
namespace {

using Clock = std::chrono::steady_clock;

// No single mutated input may take this long (the slowest take a second or
// two under the sanitizers): past it, the case is taken for a hang.
constexpr unsigned kCaseSeconds = 120;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The content folder copied once, so a mutated template can stand in for the
// real one while the rest of the content stays as it is.
class ContentCopy {
  public:
    ContentCopy() : dir_("content") { fs::copy(ContentDir(), dir_.path(), fs::copy_options::recursive); }
    std::string path() const { return dir_.path().string(); }
    std::string Read(const std::string& rel) const { return ReadAll(dir_ / rel); }
    void Write(const std::string& rel, const std::string& text) const {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }

  private:
    TempDir dir_;
};

std::vector<std::string> JsonFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Tally {
    int cases = 0, refused = 0, taken = 0;
    double slowest = 0;
    std::string slowestCase;
    void Time(Clock::time_point t, const std::string& what) {
        const double s = Since(t);
        if (s > slowest) slowest = s, slowestCase = what;
    }
    void Print(const char* what, uint64_t seed) const {
        std::printf(
            "%s: %d mutations (seed %llu): %d refused, %d taken and played; slowest %.2f s "
            "(%s)\n",
            what, cases, static_cast<unsigned long long>(seed), refused, taken, slowest, slowestCase.c_str());
    }
};

// Plays a few frames of whatever scene the engine holds and checks its
// transforms stayed finite.
void PlaySome(Engine& engine, int frames, const std::string& what) {
    for (int f = 0; f < frames; ++f) engine.Frame(0.02f);
    if (engine.scene()) {
        EXPECT_EQ(NonFiniteTransforms(DumpScene(*engine.scene())), std::vector<std::string>{}) << what;
    }
}

// Whether a load error names the content file it is about: the scene's, or
// that of a template it copies.
bool NamesAFile(const std::string& e) {
    return (e.rfind("scenes/", 0) == 0 || e.rfind("templates/", 0) == 0) &&
           e.find(".json") != std::string::npos;
}

// One load of mutated scene text: either it loads (and plays) or every error
// it gives names the file it came from.
void LoadMutated(Engine& engine, const std::string& text, const std::string& file, const std::string& what,
                 Tally& tally, HangGuard& guard) {
    guard.Case(what);
    ++tally.cases;
    const auto t = Clock::now();
    std::vector<std::string> errors;
    bool loaded;
    {
        LogCapture quiet;
        loaded = engine.LoadSceneFromText(text, file, &errors);
    }
    if (loaded) {
        ++tally.taken;
        LogCapture quiet;
        PlaySome(engine, 3, what);
    } else {
        ++tally.refused;
        EXPECT_FALSE(errors.empty()) << what << ": refused without a word";
        for (const std::string& e : errors)
            EXPECT_TRUE(NamesAFile(e)) << what << ": an error that names no file: " << e;
    }
    tally.Time(t, what);
}

TEST(MutatedContent, SceneFilesLoadOrAreRefusedWithAnErrorNamingTheFile) {
    const int perFile = Count(30, 12, 150);
    const uint64_t seed = Seed();
    const std::string scenes = ContentDir() + "/scenes";
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    Tally tally;
    HangGuard guard(kCaseSeconds);
    uint64_t n = 0;
    for (const std::string& name : JsonFiles(scenes)) {
        const std::string text = ReadAll(scenes + "/" + name);
        // The big scenes cost a navmesh build per load that takes: fewer of them.
        const int count = text.size() > 60000 ? std::max(2, perFile / 5) : perFile;
        for (int i = 0; i < count; ++i, ++n) {
            Mutator m(seed + n);
            const std::string what = "scenes/" + name + " mutation " + std::to_string(n);
            LoadMutated(engine, m.Any(text), "scenes/" + name, what, tally, guard);
            if (::testing::Test::HasFailure()) return tally.Print("scene files", seed);
        }
    }
    tally.Print("scene files", seed);
    EXPECT_GT(tally.refused, 0);
}

TEST(MutatedContent, TemplatesLoadOrAreRefusedWithAnErrorNamingTheFile) {
    const int perFile = Count(8, 3, 30);
    const uint64_t seed = Seed() + 1000000;
    ContentCopy content;
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    cfg.contentDir = content.path();
    Engine engine(cfg);
    Tally tally;
    HangGuard guard(kCaseSeconds);
    uint64_t n = 0;
    for (const std::string& file : JsonFiles(fs::path(content.path()) / "templates")) {
        const std::string rel = "templates/" + file;
        const std::string name = file.substr(0, file.size() - 5);
        const std::string original = content.Read(rel);
        // A scene of one copy of the template, as a scene names it.
        const std::string scene = Json{{"name", "T"}, {"objects", {{{"template", name}}}}}.dump();
        for (int i = 0; i < perFile; ++i, ++n) {
            Mutator m(seed + n);
            content.Write(rel, m.Any(original));
            const std::string what = rel + " mutation " + std::to_string(n);
            LoadMutated(engine, scene, "scenes/t.json", what, tally, guard);
            if (::testing::Test::HasFailure()) break;
        }
        content.Write(rel, original);
        if (::testing::Test::HasFailure()) break;
    }
    tally.Print("templates", seed);
    EXPECT_GT(tally.refused, 0);
}

// The fox of the game scene reads mutated equip texts: a text it takes is
// worn and played with, and what it then writes has the equip text's shape.
TEST(MutatedEquipText, IsTakenOrChangesNothingAndThePlayGoesOn) {
    const int count = Count(300, 120, 1000);
    const uint64_t seed = Seed() + 2000000;
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    ASSERT_TRUE(LoadsScene(engine, "Game"));
    engine.RunFrames(2, 0.02f);
    auto* inventory = engine.scene()->FindFirst<CharacterInventory>();
    ASSERT_NE(inventory, nullptr);
    const std::vector<std::string> seeds = {inventory->GetItemEquipCharData(), "0,4,0,|False,True,False,",
                                            "1,2,3,4,5,|True,True,True,True,True,", "|", "0,|True,"};
    const size_t positions = inventory->ItemsEquiped.size();
    std::string fields;
    for (size_t k = 0; k < positions; ++k) fields += "-?[0-9]+,";
    std::string flags;
    for (size_t k = 0; k < positions; ++k) flags += "(True|False),";
    const std::regex shape(fields + "\\|" + flags);
    Tally tally;
    HangGuard guard(kCaseSeconds);
    int unchanged = 0;
    for (int i = 0; i < count; ++i) {
        Mutator m(seed + static_cast<uint64_t>(i));
        std::string text = seeds[static_cast<size_t>(m.Below(static_cast<int>(seeds.size())))];
        for (int k = 0, rounds = 1 + m.Below(3); k < rounds; ++k) text = m.Bytes(text);
        const std::string what = "equip text mutation " + std::to_string(i) + ": " +
                                 Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        guard.Case(what);
        ++tally.cases;
        const auto t = Clock::now();
        const std::string before = inventory->GetItemEquipCharData();
        {
            LogCapture quiet;
            inventory->ReadItemEquipCharData(text);
        }
        const std::string after = inventory->GetItemEquipCharData();
        if (after == before) ++unchanged;
        // Whatever it read, it writes one index and one flag per equipment
        // position, and reads that text in turn.
        EXPECT_TRUE(std::regex_match(after, shape)) << what << " left " << Json(after).dump();
        EXPECT_EQ(inventory->ItemsEquiped.size(), positions) << what;
        {
            LogCapture quiet;
            inventory->ReadItemEquipCharData(after);
        }
        {
            LogCapture quiet;
            PlaySome(engine, 1, what);
        }
        tally.Time(t, what);
        if (::testing::Test::HasFailure()) break;
    }
    tally.taken = tally.cases - unchanged;
    tally.refused = unchanged;
    tally.Print("equip texts (refused: left the equipment as it was)", seed);
}

// Which scene each recorded script plays.
std::string SceneOf(const std::string& script) {
    if (script.rfind("arena", 0) == 0) return "Arena";
    if (script.rfind("trail", 0) == 0) return "Trail";
    if (script.rfind("playground", 0) == 0) return "Playground";
    return "Game";
}

// Mutated input scripts: refused with an error, or fed frame by frame into
// the scene they were written for (the frames they name, in order).
TEST(MutatedInputScript, IsRefusedWithAnErrorOrPlaysCleanly) {
    const int perScript = Count(50, 20, 200);
    const uint64_t seed = Seed() + 3000000;
    const fs::path data = fs::path(E2eData("x")).parent_path();
    TempDir dir("input");
    std::unique_ptr<Engine> engine;  // one at a time: an engine is one per run
    Tally tally;
    HangGuard guard(kCaseSeconds);
    uint64_t n = 0;
    for (const std::string& file : JsonFiles(data)) {
        const std::string text = ReadAll(data / file);
        const std::string sceneName = SceneOf(file);
        engine.reset();
        EngineConfig cfg;
        cfg.storePath = ":memory:";
        engine = std::make_unique<Engine>(cfg);
        ASSERT_TRUE(LoadsScene(*engine, sceneName));
        for (int i = 0; i < perScript; ++i, ++n) {
            Mutator m(seed + n);
            const fs::path path = dir / file;
            std::ofstream(path, std::ios::binary) << m.Any(text);
            const std::string what = file + " mutation " + std::to_string(n);
            guard.Case(what);
            ++tally.cases;
            const auto t = Clock::now();
            InputScript script;
            std::string error;
            if (!script.Load(path.string(), error)) {
                ++tally.refused;
                EXPECT_EQ(error.rfind(path.string(), 0), 0u)
                    << what << ": the error names no file: " << error;
                tally.Time(t, what);
                continue;
            }
            ++tally.taken;
            // The frames that carry events, in order (at most 12 of them).
            std::vector<int64_t> frames;
            Json j = Json::parse(ReadAll(path), nullptr, false);
            for (const Json& e : j["events"]) frames.push_back(e["frame"].get<int64_t>());
            std::sort(frames.begin(), frames.end());
            frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
            if (frames.size() > 12) frames.resize(12);
            LogCapture quiet;
            for (int64_t f : frames) {
                script.Feed(f, engine->input());
                engine->Frame(0.02f);
            }
            PlaySome(*engine, 1, what);
            tally.Time(t, what);
            if (::testing::Test::HasFailure()) return tally.Print("input scripts", seed);
        }
    }
    tally.Print("input scripts", seed);
    EXPECT_GT(tally.refused, 0);
    EXPECT_GT(tally.taken, 0);
}

}  // namespace
}  // namespace wh::faults
