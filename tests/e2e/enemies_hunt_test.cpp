// End to end: the game scene with the kill task current. The fox runs east
// to the cat meadow; the spawner there wakes and drops black cats, which
// notice the fox, chase it and bite; the fox bites back (Space) until one
// cat dies. The dump and the saved progress show the bite, the experience,
// the kill counted for the task and the cat's corpse.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/store.h"
#include "e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The first cat dies about frame 1000-1060; its corpse lies for 5 seconds.
constexpr int kFrames = 1150;
const std::string kDataDir = fs::path(__FILE__).parent_path().string() + "/data";

const Json* Fields(const Json& dump, const std::string& path, const std::string& type) {
    for (const Json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const Json& c : o["components"])
                if (c.value("type", "") == type) return &c["fields"];
    return nullptr;
}

TEST(EnemiesE2E, CatsSpawnChaseAndBiteAndTheFoxBitesOneToDeath) {
    fs::path dir = fs::temp_directory_path() / ("wh_e2e_hunt_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "progress.db", dump = dir / "dump.json";
    // A run in progress: the tutorial is over and the kill task is current.
    ASSERT_TRUE(wh::test::WriteRunUnderWay(store, {{"QUESTNUMBERCOUNTER", 4}, {"CHARACTERLEVEL", 1}}));
    std::vector<std::string> args = {WH_BINARY_DIR "/wildhood",
                                     "--headless",
                                     "--scene",
                                     "2",
                                     "--frames",
                                     std::to_string(kFrames),
                                     "--input",
                                     kDataDir + "/hunt_black_cats.json",
                                     "--dump",
                                     dump.string(),
                                     "--store",
                                     store.string()};
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dump);
    Json d = Json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object());

    // The spawner by the meadow woke and made cats; the far ones stayed asleep.
    const Json* meadow = Fields(d, "Enemies/CatMeadowEast", "EnemySpawner");
    ASSERT_NE(meadow, nullptr);
    EXPECT_GE((*meadow)["spawnList"].size(), 2u);
    for (const char* far : {"Enemies/DogHollowSouth", "Enemies/PackFarWest"}) {
        const Json* s = Fields(d, far, "EnemySpawner");
        ASSERT_NE(s, nullptr) << far;
        EXPECT_TRUE((*s)["spawnList"].empty()) << far;
    }

    // Bitten: below full health (it regenerates one point in 10 s), alive.
    const Json* fox = Fields(d, "Player", "CharacterStatus");
    ASSERT_NE(fox, nullptr);
    EXPECT_LT((*fox)["HP"].get<int>(), 100);
    EXPECT_GT((*fox)["HP"].get<int>(), 50);

    // The dead cat's corpse lies where it fell.
    bool corpse = false;
    for (const Json& o : d["objects"]) corpse = corpse || o.value("path", "") == "BlackCatCorpse";
    EXPECT_TRUE(corpse);

    const Json* level = Fields(d, "LevelSystem", "LevelManager");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["CurrentXP"].get<int>(), 20);

    wh::ProgressStore saved(store.string());
    EXPECT_EQ(saved.GetInt("CURRENTXP"), 20) << "one cat's XpReward";
    EXPECT_EQ(saved.GetInt("QUEST4COUNT"), 1) << "the kill counts for the task";
    EXPECT_EQ(saved.GetInt("QUESTNUMBERCOUNTER"), 4);
    fs::remove_all(dir);
}

}  // namespace
