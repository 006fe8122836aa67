// End to end: the built game runs the first game scene headless with an input
// script in which the player walks the fox north to the lake, collects the
// water drops on the way and drinks, turns south, gathers the straw, eats in
// the berry meadow, picks the mushrooms and closes every task window (and, in
// a second script, goes on to the mate and raises a baby). The dump and the
// saved progress then show what a player would expect.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/store.h"
#include "e2e/run_game.h"

namespace {

using namespace wh::test;

// The script closes the last window by frame 1262; a few frames more let
// the next announcement open.
constexpr int kFrames = 1320;

class GameSceneE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        run_ = new GameRun(RunGame("walk_drink_eat_collect.json", kFrames, "walk"));
    }
    static void TearDownTestSuite() { FinishRun(run_); }
    static GameRun* run_;
};
GameRun* GameSceneE2E::run_ = nullptr;

TEST_F(GameSceneE2E, RunsAndDumpsTheScene) {
    ASSERT_EQ(run_->exitCode, 0);
    ASSERT_TRUE(run_->dump.is_object());
    EXPECT_EQ(run_->dump.value("scene", ""), "Game");
    EXPECT_EQ(run_->dump.value("frame", 0), kFrames);
}

// Footsteps, drinking and the quests all play the same way twice: nothing in
// a headless run follows the real clock (sound voices included).
TEST_F(GameSceneE2E, TheSameScriptReplaysToTheSameDump) {
    GameRun* again = new GameRun(RunGame("walk_drink_eat_collect.json", kFrames, "again"));
    ASSERT_EQ(again->exitCode, 0);
    EXPECT_TRUE(again->dump == run_->dump) << "two runs of one script differ";
    FinishRun(again);
}

// A finished task asks for a rewarded advert, and the dump says so with the
// time scale, so pauses and adverts can be checked from outside.
TEST_F(GameSceneE2E, TheDumpCarriesTheTimeScaleAndTheAdvertRequests) {
    ASSERT_TRUE(run_->dump.contains("timeScale"));
    EXPECT_DOUBLE_EQ(run_->dump["timeScale"].get<double>(), 1.0) << "nothing left paused";
    int rewarded = 0;
    for (const Json& a : run_->dump["adverts"]) {
        EXPECT_GT(a.value("frame", 0), 0);
        rewarded += a.value("placement", "") == "rewardedVideo";
    }
    EXPECT_GE(rewarded, 3) << "one per finished task";
}

TEST_F(GameSceneE2E, TheFirstThreeQuestsAreDoneAndTheFoxHasGrown) {
    ASSERT_EQ(run_->exitCode, 0);
    wh::ProgressStore store(run_->store.string());
    EXPECT_EQ(store.GetInt("TUTORIALSHOWED"), 1);
    EXPECT_EQ(store.GetInt("QUESTNUMBERCOUNTER"), 3)
        << "water, straw and mushrooms closed; the infant quest is current";
    EXPECT_EQ(store.GetInt("QUEST0COUNT"), 5);
    EXPECT_EQ(store.GetInt("QUEST1COUNT"), 8);
    EXPECT_EQ(store.GetInt("QUEST2COUNT"), 6);
    EXPECT_EQ(store.GetInt("QUEST3COUNT"), 0);
    EXPECT_EQ(store.GetInt("WOMANCONTROL"), 1);
    // 0.7 at the first start and 0.1 for each closed quest.
    EXPECT_NEAR(store.GetFloat("BUYUME_X"), 1.0f, 1e-4f);
    EXPECT_NEAR(store.GetFloat("BUYUME_Y"), 1.0f, 1e-4f);
    // Rewards 40 + 60 + 90 against thresholds 100, 155: level 2 at 60 more,
    // then 90 into level 2.
    EXPECT_EQ(store.GetInt("CHARACTERLEVEL"), 2);
    EXPECT_EQ(store.GetInt("CURRENTXP"), 90);
    EXPECT_EQ(store.GetInt("BABYCONTROL"), 0);

    const Json* player = FindObject(run_->dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR((*player)["localScale"][0].get<float>(), 1.0f, 1e-4f);
    const Json* mate = FindObject(run_->dump, "Mate");
    ASSERT_NE(mate, nullptr);
    EXPECT_TRUE((*mate)["active"].get<bool>()) << "the mate shows once the mushroom quest is closed";
    const Json* window = FindObject(run_->dump, "Canvas/QuestWindow");
    ASSERT_NE(window, nullptr);
    // The infant quest's announcement is open at the end.
    const Json* title = FindComponent(run_->dump, "Canvas/QuestWindow/QuestTitle", "Text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((*title)["text"], "NEW TASK");
    const Json* log = FindComponent(run_->dump, "Canvas/QuestLog/QuestNumber", "Text");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ((*log)["text"], "Quest:  4");
}

TEST_F(GameSceneE2E, TheCollectedItemsAreGoneAndTheOthersRemain) {
    ASSERT_EQ(run_->exitCode, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FindObject(run_->dump, "Collectibles/WaterDrop" + std::to_string(i)), nullptr) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FindObject(run_->dump, "Collectibles/Straw" + std::to_string(i)), nullptr) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FindObject(run_->dump, "Collectibles/Mushroom" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(FindObject(run_->dump, "Collectibles/WaterDrop5"), nullptr);
    EXPECT_NE(FindObject(run_->dump, "Collectibles/Calf0"), nullptr);
}

TEST_F(GameSceneE2E, DrinkingAndEatingRefilledTheBars) {
    ASSERT_EQ(run_->exitCode, 0);
    const Json* ui = FindComponent(run_->dump, "Canvas", "GameUI");
    ASSERT_NE(ui, nullptr);
    // The fox starts thirsty and hungry (water 0.8, food 0.75 in the scene)
    // and both drain by 0.001 a second; ten drinks and twelve bites later
    // both bars stand well above what the drain alone would leave.
    const float drain = 0.001f * run_->dump["time"].get<float>();
    EXPECT_GT((*ui)["WaterBar_Value"].get<float>(), 0.8f - drain + 0.15f);
    EXPECT_GT((*ui)["FoodBar_Value"].get<float>(), 0.75f - drain + 0.15f);
    EXPECT_LE((*ui)["WaterBar_Value"].get<float>(), 1.0f);
    EXPECT_GT((*ui)["EnergyBar_Value"].get<float>(), 0.1f);
    const Json* movement = FindComponent(run_->dump, "Player", "MainCharacterMovement");
    ASSERT_NE(movement, nullptr);
    EXPECT_TRUE((*movement)["canattack"].get<bool>());
    const Json* status = FindComponent(run_->dump, "Player", "CharacterStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ((*status)["hp_control"], 0);
    EXPECT_EQ((*status)["HP"], 100);
}

// The same walk, then on to the mate, in each animal's scene: the love button
// fills the bar in fifty-one presses, the countdown runs and the baby is born;
// closing the infant quest's completion makes the kill quest current. The
// goose lays an egg when the bar is full, and the gosling hatches from it when
// the countdown ends; the fox and the deer give birth with no egg.
struct BreedCase {
    const char* scene;
    bool egg;
};

class BreedingE2E : public ::testing::TestWithParam<BreedCase> {
  protected:
    void TearDown() override {
        FinishRun(during_);
        FinishRun(born_);
    }
    // The last love press is at frame 1820; the countdown then runs ten seconds.
    static constexpr int kDuringCountdown = 2000;
    static constexpr int kAfterBirth = 2400;
    GameRun* during_ = nullptr;
    GameRun* born_ = nullptr;
};

TEST_P(BreedingE2E, TheBarFillsTheCountdownRunsAndTheBabyIsBorn) {
    const BreedCase& c = GetParam();
    const std::string tag = std::string("breed_") + c.scene;
    during_ = new GameRun(RunGame("breed_to_birth.json", kDuringCountdown, tag + "_during", c.scene));
    born_ = new GameRun(RunGame("breed_to_birth.json", kAfterBirth, tag, c.scene));
    ASSERT_EQ(during_->exitCode, 0);
    ASSERT_EQ(born_->exitCode, 0);
    EXPECT_EQ(born_->dump.value("scene", ""), c.scene);

    // During the countdown: the notice, the egg if the animal lays one, no baby yet.
    {
        const Json& d = during_->dump;
        const Json* ui = FindComponent(d, "Canvas", "GameUI");
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ((*ui)["EggSystem"].get<bool>(), c.egg);
        EXPECT_TRUE((*ui)["BabyTimerControl"].get<bool>()) << "the countdown runs";
        EXPECT_TRUE((*FindObject(d, "Canvas/Warnings/NewEgg"))["active"].get<bool>());
        EXPECT_EQ((*FindObject(d, "Egg"))["active"].get<bool>(), c.egg);
        EXPECT_FALSE((*FindObject(d, "Baby"))["active"].get<bool>()) << "not born yet";
        wh::ProgressStore store(during_->store.string());
        EXPECT_EQ(store.GetInt("BABYCONTROL"), 0);
    }

    wh::ProgressStore store(born_->store.string());
    EXPECT_EQ(store.GetInt("BABYCONTROL"), 1);
    EXPECT_EQ(store.GetInt("QUEST3COUNT"), 1);
    EXPECT_EQ(store.GetInt("QUESTNUMBERCOUNTER"), 4);
    // 90 into level 2 plus the infant reward 150 passes 155: level 3, and
    // the excess is lost. Closing the infant quest adds no growth.
    EXPECT_EQ(store.GetInt("CHARACTERLEVEL"), 3);
    EXPECT_EQ(store.GetInt("CURRENTXP"), 0);
    EXPECT_NEAR(store.GetFloat("BUYUME_X"), 1.0f, 1e-4f);

    const Json* baby = FindObject(born_->dump, "Baby");
    ASSERT_NE(baby, nullptr);
    EXPECT_TRUE((*baby)["active"].get<bool>());
    const Json* egg = FindObject(born_->dump, "Egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ((*egg)["active"].get<bool>(), c.egg) << "a laid egg stays in the nest after the hatching";
    const Json* birth = FindComponent(born_->dump, "Canvas/Warnings/BirthTimeText", "Text");
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ((*birth)["text"], "YOU HAVE A BABY");
    const Json* notice = FindObject(born_->dump, "Canvas/Warnings/NewEgg");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE((*notice)["active"].get<bool>());
    const Json* ui = FindComponent(born_->dump, "Canvas", "GameUI");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ((*ui)["BreedBar_Value"], 1.0f);
    EXPECT_FALSE((*ui)["BabyTimerControl"].get<bool>());
    const Json* love = FindComponent(born_->dump, "Canvas/LoveButton", "Button");
    ASSERT_NE(love, nullptr);
    EXPECT_TRUE((*love)["interactable"].get<bool>()) << "the animal still stands at its mate";
}

INSTANTIATE_TEST_SUITE_P(Animals, BreedingE2E,
                         ::testing::Values(BreedCase{"Game", false}, BreedCase{"GameDeer", false},
                                           BreedCase{"GameGoose", true}),
                         [](const ::testing::TestParamInfo<BreedCase>& i) {
                             return std::string(i.param.scene);
                         });

}  // namespace
