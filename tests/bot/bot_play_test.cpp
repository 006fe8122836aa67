// The bot plays the built game headless, scene by scene, from a fresh store:
// it must get through the scene's tasks within a budget of play time (the
// minutes it needed are printed), leave no object with a non-finite transform
// and no error line in the log, and what it recorded must replay through
// --input to the same dump, byte for byte. The fox plays its chain at the
// Normal difficulty and at Gentle. A last case starts with the chain
// already finished and checks that the bot lives on: drinking and eating
// keep it alive longer than a full bar would last.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/store.h"
#include "e2e/run_game.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Frames are 0.05 s: the physics still steps at 0.02 s, and a run of an hour
// of play stays a few minutes of wall time at worst.
constexpr double kDt = 0.05;

struct GameRun {
    int exitCode = -1;
    std::string out, err, dumpText;
    Json dump;
    fs::path dir;
};

using wh::ReadAll;

// Runs the game binary (an argument vector, no shell) with its output kept.
GameRun RunWildhood(const fs::path& dir, const std::vector<std::string>& args) {
    const wh::GameExit e = wh::RunGameToEnd(dir, args);
    GameRun r;
    r.dir = dir;
    r.exitCode = e.code;
    r.out = e.out;
    r.err = e.err;
    return r;
}

fs::path FreshDir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("wh_bot_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// `difficulty`: a preset for --difficulty, or empty for the game's default.
GameRun PlayBot(const std::string& scene, const fs::path& dir, int frames, uint64_t seed,
                const std::string& difficulty = {}) {
    std::vector<std::string> args = {"--headless", "--bot",
                                     "--scene",    scene,
                                     "--frames",   std::to_string(frames),
                                     "--dt",       std::to_string(kDt),
                                     "--seed",     std::to_string(seed),
                                     "--store",    (dir / "progress.db").string(),
                                     "--dump",     (dir / "dump.json").string(),
                                     "--record",   (dir / "record.json").string()};
    if (!difficulty.empty()) args.insert(args.end(), {"--difficulty", difficulty});
    GameRun r = RunWildhood(dir, args);
    r.dumpText = ReadAll(dir / "dump.json");
    r.dump = Json::parse(r.dumpText, nullptr, false);
    return r;
}

// Every line the log wrote at the error level, and the game's own failures.
std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> bad;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[error]", 0) == 0 || line.rfind("wildhood:", 0) == 0) bad.push_back(line);
    return bad;
}

// Objects whose dumped transform holds anything but finite numbers (the dump
// writes a NaN or an infinity as null).
std::vector<std::string> NonFiniteObjects(const Json& dump) {
    std::vector<std::string> bad;
    for (const Json& o : dump["objects"])
        for (const char* key : {"position", "rotation", "localScale"}) {
            if (!o.contains(key)) continue;
            for (const Json& x : o[key])
                if (!x.is_number() || !std::isfinite(x.get<double>())) {
                    bad.push_back(o.value("path", "?") + " " + key);
                    break;
                }
        }
    return bad;
}

const Json* Fields(const Json& dump, const std::string& path, const std::string& type) {
    for (const Json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const Json& c : o["components"])
                if (c.value("type", "") == type) return &c["fields"];
    return nullptr;
}

// The minutes of play at which the bot said task `n` was done, or -1.
double MinutesOfTask(const std::string& out, int n) {
    std::istringstream in(out);
    const std::string want = "task " + std::to_string(n) + " of ";
    for (std::string line; std::getline(in, line);) {
        double minutes = 0;
        if (line.find(want) == std::string::npos || line.find(" done") == std::string::npos) continue;
        if (std::sscanf(line.c_str(), "bot: %lf min", &minutes) == 1) return minutes;
    }
    return -1;
}

// A scene, how many of its tasks the bot must finish, and in how many
// minutes of play. Another animal's scene is one more line.
struct SceneCase {
    const char* scene;
    int tasks;  // 0: the whole chain
    double budgetMinutes;
    const char* difficulty = "";  // "": the default (Normal)
    std::string name() const { return std::string(scene) + difficulty; }
};

const SceneCase kScenes[] = {
    {"Game", 0, 60},      // the fox: every task
    {"GameDeer", 3, 30},  // the deer and the goose: their first three tasks
    {"GameGoose", 3, 30},
    {"Game", 0, 60, "Gentle"},  // the fox's chain at the gentlest difficulty too
};

// Names the case by its scene and difficulty in test listings.
void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name();
}

class BotPlays : public ::testing::TestWithParam<SceneCase> {
  protected:
    // One bot run per scene, shared by the checks below.
    static const GameRun& Played(const SceneCase& c) {
        static std::map<std::string, GameRun> runs;
        auto it = runs.find(c.name());
        if (it == runs.end()) {
            const int frames = static_cast<int>(c.budgetMinutes * 60 / kDt);
            it = runs.emplace(c.name(), PlayBot(c.scene, FreshDir(c.name()), frames, 7, c.difficulty)).first;
        }
        return it->second;
    }
};

TEST_P(BotPlays, GetsThroughTheTasksWithinTheBudget) {
    const SceneCase& c = GetParam();
    const GameRun& r = Played(c);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump.is_object()) << r.err;
    wh::ProgressStore store((r.dir / "progress.db").string());
    int tasks = c.tasks;
    if (tasks == 0) {
        EXPECT_EQ(store.GetInt("QUESTSCOMPLETED"), 1) << r.out;
        EXPECT_NE(r.out.find("bot: every task done in"), std::string::npos) << r.out;
        tasks = store.GetInt("QUESTNUMBERCOUNTER") + 1;
    } else {
        EXPECT_GE(store.GetInt("QUESTNUMBERCOUNTER"), tasks) << r.out;
    }
    const double minutes = MinutesOfTask(r.out, tasks);
    ASSERT_GE(minutes, 0) << r.out;
    EXPECT_LE(minutes, c.budgetMinutes);
    std::printf("[ bot      ] %s: %d tasks in %.1f minutes of play\n", c.name().c_str(), tasks, minutes);
    RecordProperty("minutes", std::to_string(minutes));
    // The run played the game, not just the windows: the animal is alive.
    const Json* status = Fields(r.dump, "Player", "CharacterStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_GT((*status)["HP"].get<int>(), 0);
}

TEST_P(BotPlays, LeavesFiniteTransformsAndNoErrorLine) {
    const GameRun& r = Played(GetParam());
    ASSERT_TRUE(r.dump.is_object()) << r.err;
    EXPECT_EQ(NonFiniteObjects(r.dump), std::vector<std::string>{});
    EXPECT_EQ(ErrorLines(r.err), std::vector<std::string>{});
}

TEST_P(BotPlays, ItsRecordingReplaysToTheSameDump) {
    const SceneCase& c = GetParam();
    const GameRun& r = Played(c);
    ASSERT_TRUE(r.dump.is_object()) << r.err;
    // The replay runs as many frames as the bot did (it stops after the end)
    // from a fresh store of its own.
    const fs::path dir = FreshDir(c.name() + "_replay");
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     c.scene,
                                     "--frames",
                                     std::to_string(r.dump["frame"].get<int>()),
                                     "--dt",
                                     std::to_string(kDt),
                                     "--seed",
                                     "7",
                                     "--store",
                                     (dir / "progress.db").string(),
                                     "--input",
                                     (r.dir / "record.json").string(),
                                     "--dump",
                                     (dir / "dump.json").string()};
    if (*c.difficulty) args.insert(args.end(), {"--difficulty", c.difficulty});
    GameRun again = RunWildhood(dir, args);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string replayed = ReadAll(dir / "dump.json");
    EXPECT_TRUE(replayed == r.dumpText) << "the replay of the bot's recording differs from its run";
    EXPECT_EQ(ErrorLines(again.err), std::vector<std::string>{});
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BotPlays, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& i) { return i.param.name(); });

// The chain done before the run: the bot lives on. Fifteen minutes is longer
// than the water it starts with lasts (0.8 of a bar, 0.001 a second), so it
// is alive at the end only if it drank, and its food tells the same of eating.
TEST(BotLivesOn, DrinksAndEatsBeforeTheBarsRunOut) {
    const fs::path dir = FreshDir("lives_on");
    ASSERT_TRUE(wh::test::WriteRunUnderWay(
        dir / "progress.db",
        {{"CHARACTERLEVEL", 4}, {"BABYCONTROL", 1}, {"QUESTNUMBERCOUNTER", 5}, {"QUESTSCOMPLETED", 1}}));
    const int frames = static_cast<int>(15 * 60 / kDt);
    const GameRun r = PlayBot("Game", dir, frames, 3);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump.is_object()) << r.err;
    EXPECT_EQ(r.dump["frame"], frames) << "the bot played to the end: " << r.out;
    EXPECT_NE(r.out.find("lives on"), std::string::npos) << r.out;
    const Json* ui = Fields(r.dump, "Canvas", "GameUI");
    ASSERT_NE(ui, nullptr);
    EXPECT_GT((*ui)["WaterBar_Value"].get<float>(), 0.2f) << r.out;
    EXPECT_GT((*ui)["FoodBar_Value"].get<float>(), 0.2f) << r.out;
    const Json* status = Fields(r.dump, "Player", "CharacterStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ((*status)["hp_control"], 0) << "neither bar ran out";
    EXPECT_GT((*status)["HP"].get<int>(), 0);
    EXPECT_EQ(NonFiniteObjects(r.dump), std::vector<std::string>{});
    EXPECT_EQ(ErrorLines(r.err), std::vector<std::string>{});
    fs::remove_all(dir);
}

}  // namespace
