// End to end: the game scene with the kill task current. The fox runs east
// to the cat meadow and bites a black cat to death (as in the hunt), walks
// over the meat the cat left, pressing EAT (three presses eat it), then bites
// the hollow log by the meadow to pieces. The dump shows the meat eaten, the
// food bar refilled by it, and the log replaced by its pieces.
#include <gtest/gtest.h>

#include "common/store.h"
#include "e2e/run_game.h"

namespace {

using namespace wh::test;

// The cat dies before frame 720, the meat is eaten near frame 850, and the
// fox bites the log from frame 1095; its pieces lie for 5 s, past the end.
// Written by scripts/content/gen_e2e_script.py.
constexpr int kFrames = 1300;
// A seasoned fox (each level above the first adds damage and defence): its
// bites fell a cat in 4 to 8 bites and the log in 2 (docs/combat.md).
constexpr int kLevel = 8;

TEST(PickupsE2E, TheFoxEatsTheMeatOfAKilledCatAndBitesALogToPieces) {
    GameRun run = RunGame("bite_log_eat_meat.json", kFrames, "meat", "Game", [](const fs::path& store) {
        // A run in progress: the tutorial is over and the kill task is current.
        ASSERT_TRUE(WriteRunUnderWay(store, {{"QUESTNUMBERCOUNTER", 4}, {"CHARACTERLEVEL", kLevel}}));
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.dump.is_object());

    wh::ProgressStore saved(run.store.string());
    EXPECT_GE(saved.GetInt("QUEST4COUNT"), 1) << "a cat was killed";

    // The meat is gone, eaten: the food bar stands far above what the drain
    // alone leaves of the scene's 0.75 (each bite adds the meat's share on
    // top of the button's own).
    for (const Json& o : run.dump["objects"]) EXPECT_NE(o.value("path", ""), "Meat") << "eaten up";
    const Json* ui = FindComponent(run.dump, "Canvas", "GameUI");
    ASSERT_NE(ui, nullptr);
    const float drain = 0.001f * run.dump["time"].get<float>();
    EXPECT_GT((*ui)["FoodBar_Value"].get<float>(), 0.75f - drain + 0.2f);

    // The log by the meadow gave way to its pieces; the one by the den stands.
    EXPECT_EQ(FindObject(run.dump, "WorldPickups/HollowLogMeadow"), nullptr);
    EXPECT_NE(FindObject(run.dump, "HollowLogPieces"), nullptr);
    const Json* den = FindComponent(run.dump, "WorldPickups/HollowLog", "DestructObject");
    ASSERT_NE(den, nullptr);
    EXPECT_EQ((*den)["HP"].get<int>(), 12);

    // The money counter shows the fox's money.
    const Json* inventory = FindComponent(run.dump, "Player", "CharacterInventory");
    const Json* amount = FindComponent(run.dump, "Canvas/Money/Amount", "Text");
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ((*amount)["text"].get<std::string>(), std::to_string((*inventory)["Money"].get<int>()));
    fs::remove_all(run.store.parent_path());
}

}  // namespace
