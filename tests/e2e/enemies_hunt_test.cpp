// End to end: the game scene with the kill task current. The fox runs east
// to the cat meadow; the spawner there wakes and drops black cats, which
// notice the fox, chase it and bite; the fox bites back (Space) until one
// cat dies. The dump and the saved progress show the bite, the experience,
// the kill counted for the task and the cat's corpse.
#include <gtest/gtest.h>

#include <string>

#include "common/store.h"
#include "e2e/run_game.h"

namespace {

using wh::test::FindComponent;
using wh::test::Json;

// The spawner drops its first cat 8 s in (frame 400) and the next 8 s
// later (frame 800). The script bites from frame 580 to 780 only, so one
// cat dies, at the earliest near frame 640; its corpse lies for 5 s, past
// the end of the run. Written by scripts/content/gen_e2e_script.py.
constexpr int kFrames = 840;
// A seasoned fox (each level above the first adds damage and defence): the
// cats' bites cost it 1 HP each, and its own fell a cat in 4 to 8 bites
// (docs/combat.md).
constexpr int kLevel = 8;

TEST(EnemiesE2E, CatsSpawnChaseAndBiteAndTheFoxBitesOneToDeath) {
    // A run in progress: the tutorial is over and the kill task is current.
    wh::test::GameRun run =
        wh::test::RunGame("hunt_black_cats.json", kFrames, "hunt", "2", [](const auto& store) {
            ASSERT_TRUE(
                wh::test::WriteRunUnderWay(store, {{"QUESTNUMBERCOUNTER", 4}, {"CHARACTERLEVEL", kLevel}}));
        });
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const Json& d = run.dump;
    ASSERT_TRUE(d.is_object()) << run.log;

    // The spawner by the meadow woke and made cats; the far ones stayed asleep.
    const Json* meadow = FindComponent(d, "Enemies/CatMeadowEast", "EnemySpawner");
    ASSERT_NE(meadow, nullptr);
    EXPECT_GE((*meadow)["spawnList"].size(), 2u);
    for (const char* far : {"Enemies/DogHollowSouth", "Enemies/PackFarWest"}) {
        const Json* s = FindComponent(d, far, "EnemySpawner");
        ASSERT_NE(s, nullptr) << far;
        EXPECT_TRUE((*s)["spawnList"].empty()) << far;
    }

    // Bitten: below full health (it regenerates one point in 10 s), alive.
    const Json* fox = FindComponent(d, "Player", "CharacterStatus");
    ASSERT_NE(fox, nullptr);
    EXPECT_LT((*fox)["HP"].get<int>(), 100);
    EXPECT_GT((*fox)["HP"].get<int>(), 50);

    // The dead cat's corpse lies where it fell.
    bool corpse = false;
    for (const Json& o : d["objects"]) corpse = corpse || o.value("path", "") == "BlackCatCorpse";
    EXPECT_TRUE(corpse);

    const Json* level = FindComponent(d, "LevelSystem", "LevelManager");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["CurrentXP"].get<int>(), 20);

    wh::ProgressStore saved(run.store.string());
    EXPECT_EQ(saved.GetInt("CURRENTXP"), 20) << "one cat's XpReward";
    EXPECT_EQ(saved.GetInt("QUEST4COUNT"), 1) << "the kill counts for the task";
    EXPECT_EQ(saved.GetInt("QUESTNUMBERCOUNTER"), 4);
    std::filesystem::remove_all(run.store.parent_path());
}

}  // namespace
