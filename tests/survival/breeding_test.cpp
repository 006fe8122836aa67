// Breeding to birth: the love button fills the bar by a fiftieth a press (the
// 51st press passes the top), the notice and the egg, the countdown texts,
// the birth ("YOU HAVE A BABY", the stored baby, the infant quest count) and
// the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

// Drives the love button and the frame loop, then reads the outcome from the UI fields, the shown
// objects and the store. A press moves the bar and the love flag at once, while the egg, the
// countdown and the baby follow in later frames, so the tests run frames between a press and its
// checks. The stored baby flag links the parts: birth sets it, the baby is shown from it, and
// presses are refused while it is 1. Tests that breed twice must therefore clear it, the bar and
// the timer first.
class BreedingTest : public HudFixture {
  protected:
    // Start is left to the tests, so that they can add quests or choose the egg system before the
    // scene runs.
    void SetUp() override {
        Build();
        TutorialDone();
    }
    // Sets the button's state directly, without moving anything in the scene; presses are ignored
    // while it is not interactable.
    void AtTheMate() { ui->LoveButton->interactable = true; }
    void Press(int n) {
        for (int i = 0; i < n; ++i) {
            ui->LoveButtonPress();
            ui->LoveButtonRelase();
        }
    }
    // A quest list of six quests with the infant quest (index 3) current.
    QuestManager* QuestsAt(int current) {
        auto* q = scene->CreateObject("Quests")->AddComponent<QuestManager>();
        // Six entries make index 3 valid, and a limit of 1 means a single birth is enough for the
        // count.
        q->QuestList.resize(6);
        for (auto& quest : q->QuestList) quest.countlimit = 1;
        store->SetInt(keys::kQuestNumberCounter, current);
        return q;
    }
};

TEST_F(BreedingTest, TheFiftyFirstPressFillsTheBar) {
    Start();
    AtTheMate();
    Press(50);
    EXPECT_LE(ui->BreedBar_Value, 1.0f) << "fifty fiftieths add up to just under 1 in float";
    EXPECT_EQ(system->lovecontrol, 0);
    Frames(1);
    EXPECT_FALSE(Shown(ui->NewEgg));
    EXPECT_FALSE(ui->BabyTimerControl);
    EXPECT_FALSE(Shown(ui->BreedPlus)) << "hidden above 0.98";

    ui->LoveButtonPress();
    // The flag changes within the press itself; the egg and the bar's return to exactly 1 need the
    // frame that follows.
    EXPECT_EQ(system->lovecontrol, 1);
    EXPECT_TRUE(Shown(ui->BreedPlus));
    EXPECT_TRUE(ui->plustimecontrol);
    Frames(1);
    EXPECT_EQ(ui->BreedBar_Value, 1.0f);
    EXPECT_TRUE(Shown(ui->NewEgg));
    EXPECT_TRUE(ui->BabyTimerControl);
    EXPECT_TRUE(Shown(ui->BirthTimeText));
    EXPECT_EQ(TextOf(ui->BirthTimeText), "To Birth: 10");
    EXPECT_EQ(TextOf(ui->BreedValueText), "101 / 100");
}

TEST_F(BreedingTest, CountdownShowsTenDownToOneAndTheBabyIsBornNineSecondsLater) {
    for (bool eggs : {false, true}) {
        SCOPED_TRACE(eggs ? "egg-laying" : "live birth");
        ui->EggSystem = eggs;
        if (!ui->started()) Start();
        // Both passes share one scene, so the first birth has to be undone. While this flag is 1
        // the presses below would be refused.
        store->SetInt(keys::kBabyControl, 0);
        ui->BreedBar_Value = 0;
        ui->BabyTimer = ui->BabyBornTimeLimit;
        egg->SetActive(false);
        AtTheMate();
        Press(51);

        std::vector<std::string> texts;
        int frames = 0;
        // The limit of 1000 frames, 20 seconds, turns a birth that never comes into a failed check
        // instead of an endless loop.
        while (store->GetInt(keys::kBabyControl) == 0 && frames < 1000) {
            Frames(1);
            ++frames;
            // Keeps a text only when it differs from the last one, so the list shows the order of
            // the texts and not how long each stayed.
            if (texts.empty() || texts.back() != TextOf(ui->BirthTimeText))
                texts.push_back(TextOf(ui->BirthTimeText));
            if (frames == 1) {
                EXPECT_EQ(Shown(egg), eggs);
            }
        }
        const std::vector<std::string> want = {"To Birth: 10", "To Birth: 9", "To Birth: 8",    "To Birth: 7",
                                               "To Birth: 6",  "To Birth: 5", "To Birth: 4",    "To Birth: 3",
                                               "To Birth: 2",  "To Birth: 1", "YOU HAVE A BABY"};
        EXPECT_EQ(texts, want);
        // The tolerance is one frame plus a little for rounding: 449, 450 and 451 frames pass,
        // being 8.98, 9.00 and 9.02 seconds.
        EXPECT_NEAR(frames * 0.02f, 9.0f, 0.021f);
        EXPECT_FALSE(ui->BabyTimerControl);
        EXPECT_FALSE(Shown(ui->NewEgg));
        EXPECT_EQ(Shown(egg), eggs) << "the egg stays";
        EXPECT_FALSE(Shown(baby));
        // The flag is stored in one frame and the baby appears in the next, hence the hidden baby
        // just above.
        Frames(1);
        EXPECT_TRUE(Shown(baby));
        EXPECT_EQ(TextOf(ui->BirthTimeText), "YOU HAVE A BABY");
        EXPECT_TRUE(Shown(ui->BirthTimeText));
        // The notice is news: it leaves after a few seconds, the baby stays.
        Frames(static_cast<int>(GameUI::kBirthNoticeSeconds / 0.02f) - 5);
        EXPECT_TRUE(Shown(ui->BirthTimeText));
        Frames(10);
        EXPECT_FALSE(Shown(ui->BirthTimeText));
        EXPECT_TRUE(Shown(baby));
    }
}

TEST_F(BreedingTest, PressesAreRefusedAwayFromTheMateAndAfterTheBirth) {
    Start();
    Press(3);
    EXPECT_EQ(ui->BreedBar_Value, 0.0f);
    EXPECT_EQ(system->lovecontrol, 0);
    EXPECT_FALSE(Shown(ui->BreedPlus));

    AtTheMate();
    store->SetInt(keys::kBabyControl, 1);
    Press(3);
    EXPECT_EQ(ui->BreedBar_Value, 0.0f) << "a run has one baby";
    // The baby is shown from the stored flag alone, with no countdown in this scene.
    Frames(1);
    EXPECT_TRUE(Shown(baby));

    store->SetInt(keys::kBabyControl, 0);  // a reset
    Frames(1);
    EXPECT_FALSE(Shown(baby));
    Press(1);
    EXPECT_FLOAT_EQ(ui->BreedBar_Value, 0.02f);
}

TEST_F(BreedingTest, PressesDuringTheCountdownDoNotDisturbIt) {
    Start();
    AtTheMate();
    Press(51);
    Frames(100);  // 2 s into the countdown
    const float left = ui->BabyTimer;
    Press(5);
    Frames(1);
    EXPECT_EQ(ui->BreedBar_Value, 1.0f);
    EXPECT_TRUE(Shown(ui->NewEgg));
    // One frame has passed since left was read, so the timer may drop by 0.02 and no more; a
    // restart or an extra step from the presses would show.
    EXPECT_NEAR(ui->BabyTimer, left - 0.02f, 1e-5f);
}

TEST_F(BreedingTest, BirthCountsForTheInfantQuestOnlyWhileItIsCurrent) {
    struct Case {
        int current;
        int infantCount;
    } cases[] = {{3, 1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        if (!ui->started()) {
            // Only the first pass adds the quest manager, before the start; the second reuses it
            // and just changes the stored quest number.
            QuestsAt(c.current);
            Start();
        }
        store->SetInt(keys::kQuestNumberCounter, c.current);
        // Clears the 1 counted in the first pass, which would otherwise fail the second case,
        // where 0 is expected.
        store->SetInt(keys::QuestCountKey(3).c_str(), 0);
        store->SetInt(keys::kBabyControl, 0);
        ui->BreedBar_Value = 0;
        ui->BabyTimer = ui->BabyBornTimeLimit;
        AtTheMate();
        Press(51);
        // 460 frames are 9.2 seconds, ten frames more than the nine seconds to the birth.
        Frames(460);
        EXPECT_EQ(store->GetInt(keys::kBabyControl), 1);
        EXPECT_EQ(store->GetInt(keys::QuestCountKey(3).c_str()), c.infantCount);
    }
}

}  // namespace
}  // namespace wh::test
