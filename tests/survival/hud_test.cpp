// The HUD's per-frame survival routine: decay, texts before the clamps,
// ceilings and floors, the low warnings and their exact 0.1 edge, the
// tiredness hysteresis, the plus-indicator timer, the tutorial, pause, and
// the HUD's own controls.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/ads.h"
#include "hud_fixture.h"
#include "survival/level_manager.h"

namespace wh::test {
namespace {

// Drives the HUD by writing its bar values or calling its operations, then runs frames and reads
// back texts, shown flags, the animal's state and saved keys. HudTest marks the tutorial as seen,
// so the status panel is in play from the start. HudFreshRunTest leaves Build and Start to its
// tests, because they need a different set of keys in the store before the engine starts. Many
// expected numbers follow from the step length: water falls by 0.001 a second, so a default frame
// takes 0.00002 off it.
class HudTest : public HudFixture {
  protected:
    // The order is fixed: Build finds the store that TutorialDone writes to, and the key must be
    // there before the first frame looks for it.
    void SetUp() override {
        Build();
        TutorialDone();
        Start();
    }
    // atoi stops at the first character that is not part of the number, so "8 / 100" gives 8.
    int Number(const Ref<Text>& t) { return std::atoi(TextOf(t).c_str()); }
};

TEST_F(HudTest, WaterLastsAThousandSecondsThenTheAnimalDies) {
    // 0.25 s frames: 3680 of them are 920 s of play.
    Frames(3680, 0.25f);
    // After 920 s the water is about 1 - 0.92 = 0.08. Accepting 7 to 9 leaves room for the
    // rounding of 3680 small steps.
    EXPECT_LT(Number(ui->WaterValueText), 10);
    EXPECT_GE(Number(ui->WaterValueText), 7);
    EXPECT_TRUE(Shown(ui->LowWater));
    EXPECT_TRUE(Shown(ui->LowFood));
    EXPECT_EQ(status->hp_control, 0);
    EXPECT_FALSE(system->IsDead);

    Frames(300, 0.25f);  // 995 s
    EXPECT_EQ(status->hp_control, 0);
    Frames(30, 0.25f);  // 1002.5 s: both bars passed below 0
    EXPECT_EQ(ui->WaterBar_Value, 0.0f);
    EXPECT_EQ(ui->FoodBar_Value, 0.0f);
    // Passing a floor only sets hp_control; the animal's own frame then turns that into zero HP
    // and death, so the check comes some frames after the bars run out.
    EXPECT_EQ(status->HP, 0);
    EXPECT_TRUE(system->IsDead);
}

// One frame from a start value: the text shows the value after the decay and
// before the clamp; the value then rests at the ceiling or floor.
TEST_F(HudTest, TextsShowTheValueBeforeTheCeilingsAndFloors) {
    // The texts cut decimals off: 0.4567 shows 45, not 46. Food at 1.5 loses a little first and
    // shows 149, while the energy of this standing animal does not fall and shows 150.
    struct Case {
        float GameUI::*value;
        Ref<Text> GameUI::*text;
        float start;
        const char* shown;
        float after;
    } cases[] = {
        {&GameUI::WaterBar_Value, &GameUI::WaterValueText, 1.015f, "101 / 100", 1.0f},
        {&GameUI::FoodBar_Value, &GameUI::FoodValueText, 1.5f, "149 / 100", 1.0f},
        {&GameUI::EnergyBar_Value, &GameUI::EnergyValueText, 1.5f, "150 / 100", 1.0f},
        {&GameUI::EnergyBar_Value, &GameUI::EnergyValueText, -0.2f, "-20 / 100", 0.0f},
        {&GameUI::WaterBar_Value, &GameUI::WaterValueText, 0.4567f, "45 / 100", 0.4567f - 0.001f * 0.02f},
        {&GameUI::BreedBar_Value, &GameUI::BreedValueText, 0.5f, "50 / 100", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ui->*c.value = c.start;
        Frames(1);
        EXPECT_EQ(TextOf(ui->*c.text), c.shown);
        EXPECT_FLOAT_EQ(ui->*c.value, c.after);
        // Refilling and running one more frame clears what a case leaves behind, such as the
        // tiredness caused by an energy of -0.2.
        ui->WaterBar_Value = ui->FoodBar_Value = ui->EnergyBar_Value = 1;
        ui->BreedBar_Value = 0;
        Frames(1);
    }
    EXPECT_EQ(status->hp_control, 0) << "no floor of water or food was passed";
}

TEST_F(HudTest, DrinkPressAtTheTopShowsOneHundredAndOneThenClamps) {
    ui->WaterBar_Value = 0.995f;
    ui->WaterButton->interactable = true;
    // The press adds 0.02 without clamping, so 0.995 becomes 1.015. The next frame takes off
    // 0.00002, writes 101 and only then clamps to 1.
    ui->WaterButtonPress();
    EXPECT_FLOAT_EQ(ui->WaterBar_Value, 1.015f);
    EXPECT_EQ(system->eatwatercontrol, 1);
    Frames(1);
    EXPECT_EQ(TextOf(ui->WaterValueText), "101 / 100");
    EXPECT_EQ(ui->WaterBar_Value, 1.0f);
    ui->WaterButtonRelase();
    EXPECT_EQ(system->eatwatercontrol, 0);
}

TEST_F(HudTest, FloorsKillOnlyForWaterAndFood) {
    struct Case {
        float GameUI::*value;
        bool kills;
    } cases[] = {
        {&GameUI::WaterBar_Value, true}, {&GameUI::FoodBar_Value, true}, {&GameUI::EnergyBar_Value, false}};
    for (const Case& c : cases) {
        // The previous case may have left hp_control set. The other two bars go to 0.5 below, so
        // only the bar under test can pass its floor.
        status->hp_control = 0;
        ui->WaterBar_Value = ui->FoodBar_Value = ui->EnergyBar_Value = 0.5f;
        ui->*c.value = -0.01f;
        ui->Update();  // the routine alone, so the animal's own frame does not act on it yet
        EXPECT_EQ(ui->*c.value, 0.0f);
        EXPECT_EQ(status->hp_control, c.kills ? 1 : 0);
    }
}

// With time stopped the values stand still, so the edge is tested exactly.
TEST_F(HudTest, LowWarningsComeOnBelowATenthAndExactlyATenthKeepsTheirState) {
    ui->OpenPauseMenu();
    struct Case {
        float value;
        bool shownBefore;
        bool shownAfter;
    } cases[] = {{0.05f, false, true}, {0.15f, true, false},   {0.1f, true, true},
                 {0.1f, false, false}, {0.0999f, false, true}, {0.1001f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ui->WaterBar_Value = ui->FoodBar_Value = c.value;
        ui->LowWater->gameObject()->SetActive(c.shownBefore);
        ui->LowFood->gameObject()->SetActive(c.shownBefore);
        // The warnings are still worked out during the pause; only the decay stops, so 0.1 reaches
        // the comparison unchanged.
        Frames(1);
        EXPECT_EQ(ui->WaterBar_Value, c.value);
        EXPECT_EQ(Shown(ui->LowWater), c.shownAfter);
        EXPECT_EQ(Shown(ui->LowFood), c.shownAfter);
    }
}

TEST_F(HudTest, TiredAnimalWalksUntilItsEnergyIsFull) {
    ui->EnergyBar_Value = 0.09f;
    Frames(1);
    EXPECT_TRUE(Shown(ui->Tired));
    EXPECT_FALSE(movement->Run_Control);
    // None of these values would make a rested animal tired, yet all are below full, so the state
    // entered at 0.09 must hold.
    for (float e : {0.1f, 0.5f, 0.99f}) {
        ui->EnergyBar_Value = e;
        Frames(1);
        EXPECT_TRUE(Shown(ui->Tired)) << e;
        EXPECT_FALSE(movement->Run_Control) << e;
    }
    ui->EnergyBar_Value = 1.0f;
    Frames(1);
    EXPECT_FALSE(Shown(ui->Tired));
    EXPECT_TRUE(movement->Run_Control);
    ui->EnergyBar_Value = 0.5f;
    Frames(1);
    EXPECT_TRUE(movement->Run_Control) << "falling from full does not stop running before 0.1";
}

TEST_F(HudTest, PlusIndicatorsHideOneSecondAfterTheTimerStarted) {
    ui->WaterBar_Value = 0.5f;
    ui->FoodBar_Value = 0.5f;
    ui->EnergyPlus->gameObject()->SetActive(true);
    ui->AddWater();
    EXPECT_EQ(ui->WaterBar_Value, 0.5f) << "AddWater only shows the indicator";
    ui->AddFood();
    // AddFood raises its bar by 0.02 itself, whereas for water that step belongs to
    // WaterButtonPress.
    EXPECT_FLOAT_EQ(ui->FoodBar_Value, 0.52f);
    EXPECT_TRUE(ui->plustimecontrol);
    Frames(50);  // exactly 1 s: not yet past it
    EXPECT_TRUE(Shown(ui->WaterPlus) && Shown(ui->WaterPlusBG) && Shown(ui->FoodPlus) &&
                Shown(ui->FoodPlusBG));
    Frames(1);
    EXPECT_FALSE(Shown(ui->WaterPlus) || Shown(ui->WaterPlusBG) || Shown(ui->FoodPlus) ||
                 Shown(ui->FoodPlusBG));
    EXPECT_FALSE(ui->plustimecontrol);
    EXPECT_EQ(ui->plustimer, 0.0f);
    EXPECT_TRUE(Shown(ui->EnergyPlus)) << "the energy indicator belongs to the movement";
}

TEST_F(HudTest, WaterIndicatorHidesAtOnceNearTheTop) {
    ui->WaterBar_Value = 0.99f;
    ui->AddWater();
    Frames(1);
    EXPECT_FALSE(Shown(ui->WaterPlus));
    // Hiding the sign near the ceiling does not stop the timer, which still runs to its own end.
    EXPECT_TRUE(ui->plustimecontrol);
}

TEST_F(HudTest, PauseFreezesNeedsAndTimersUntilBack) {
    ui->WaterBar_Value = 0.5f;
    ui->AddWater();
    Frames(10);
    const float water = ui->WaterBar_Value, timer = ui->plustimer;
    ui->OpenPauseMenu();
    EXPECT_TRUE(Shown(ui->PauseWindow));
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    EXPECT_FALSE(Adverts::Requests(engine).empty());
    EXPECT_EQ(Adverts::Requests(engine).back().placement, "");
    const double time = engine.clock().time();
    Frames(500);
    EXPECT_EQ(ui->WaterBar_Value, water);
    EXPECT_EQ(ui->plustimer, timer);
    EXPECT_EQ(engine.clock().time(), time) << "the orbit camera's easing does not thaw the pause";
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    ui->ResetGame();
    EXPECT_FALSE(Shown(ui->PauseWindow));
    EXPECT_TRUE(Shown(ui->DialogWindow));
    ui->Back();
    EXPECT_FALSE(Shown(ui->DialogWindow));
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    Frames(1);
    EXPECT_LT(ui->WaterBar_Value, water);
}

TEST_F(HudTest, HealthExperienceAndLevelTexts) {
    auto* levels = scene->CreateObject("Levels")->AddComponent<LevelManager>();
    // Level 2 uses the second entry, 250. The 40 points saved below stay under it, so no level-up
    // disturbs the texts.
    levels->MaximumXps = {100, 250};
    store->SetInt(keys::kCharacterLevel, 2);
    store->SetInt(keys::kCurrentXP, 40);
    status->HP = 73;
    // The bar takes its value before its maximum (as the routine orders it),
    // so the value is right from the frame after the threshold is known.
    Frames(3);
    EXPECT_EQ(TextOf(ui->HPValueText), "73 / 100");
    EXPECT_EQ(ui->HPBar->value(), 73.0f);
    EXPECT_EQ(TextOf(ui->XPValueText), "40 / 250");
    EXPECT_EQ(ui->XPBar->maxValue, 250.0f);
    EXPECT_EQ(ui->XPBar->value(), 40.0f);
    EXPECT_EQ(TextOf(ui->LevelText), "LEVEL :  2");
}

TEST_F(HudTest, MapAndCameraToggleAndAttackWaitsForTheFirstMovement) {
    ui->OpenMap();
    EXPECT_TRUE(Shown(ui->MapWindow));
    ui->OpenMap();
    EXPECT_FALSE(Shown(ui->MapWindow));
    EXPECT_EQ(ui->mapcounter, 0);
    ui->mapcounter = 2;
    ui->OpenMap();
    EXPECT_EQ(ui->mapcounter, 2) << "an unknown state changes nothing";

    ui->Switch_Camera();
    EXPECT_TRUE(Shown(ui->MainCamera2));
    EXPECT_FALSE(Shown(ui->MainCamera));
    ui->Switch_Camera();
    EXPECT_TRUE(Shown(ui->MainCamera));
    EXPECT_FALSE(Shown(ui->MainCamera2));

    // Attack is refused while canattack is false. No frame runs between these calls and checks, so
    // attackStack shows their effect alone.
    ui->Attack();
    EXPECT_EQ(system->attackStack, 0);
    movement->canattack = true;
    ui->Attack();
    EXPECT_EQ(system->attackStack, 1);
}

TEST_F(HudTest, ZoneButtonsRefuseWhileNotUsable) {
    ui->WaterBar_Value = 0.5f;
    // Build leaves the zone buttons unusable, so even a direct call changes neither the bar nor
    // the pose.
    ui->WaterButtonPress();
    ui->EatButtonPress();
    EXPECT_EQ(ui->WaterBar_Value, 0.5f);
    EXPECT_EQ(system->eatwatercontrol, 0);
    ui->EatButton->interactable = true;
    ui->EatButtonPress();
    EXPECT_EQ(system->eatwatercontrol, 1);
    EXPECT_EQ(ui->FoodBar_Value, 1.0f) << "the eat press alone starts the pose";
}

class HudFreshRunTest : public HudFixture {};

// Nobody at the controls: the welcome leaves by itself after five seconds,
// and the status panel it talks about shows beside it all along.
TEST_F(HudFreshRunTest, AnUnattendedWelcomeLeavesAfterFiveSecondsBesideTheStatusPanel) {
    Build();
    Start();
    Frames(1);
    EXPECT_TRUE(Shown(ui->TutorialWindow));
    EXPECT_TRUE(Shown(ui->CharacterStatusWindow)) << "the welcome hides nothing it talks about";
    EXPECT_EQ(scene->FindByPath("Canvas/CharacterStatus/Name")->GetComponent<Text>()->text, "Fox");
    Frames(248);  // 4.98 s
    EXPECT_TRUE(Shown(ui->TutorialWindow));
    EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 0);
    Frames(2);  // 5.02 s
    EXPECT_FALSE(Shown(ui->TutorialWindow));
    EXPECT_TRUE(Shown(ui->CharacterStatusWindow));
    EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 1);
    EXPECT_EQ(ui->tutorialtime, 0.0f);
    Frames(1);
    EXPECT_EQ(scene->FindByPath("Canvas/CharacterStatus/iconbg/icon")->GetComponent<Image>()->overrideSprite,
              "fox_portrait");
}

// A player who touches or presses anything while the welcome shows is
// playing: the welcome then stays until its own tap.
TEST_F(HudFreshRunTest, TheWelcomeWaitsForItsTapOnceThePlayerActs) {
    struct Case {
        const char* what;
        void (*act)(InputState&);
    };
    const Case cases[] = {
        {"a touch",
         [](InputState& in) {
             in.TouchEvent(1, {200, 200}, TouchPhase::Began);
         }},
        {"a key", [](InputState& in) { in.KeyEvent("W", true); }},
        {"a pad stick",
         [](InputState& in) {
             in.SetGamepad({0, 1}, {0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        Start();
        Frames(10);
        c.act(engine.input());
        Frames(1);
        engine.input().ClearAll();
        Frames(400);  // 8 s
        EXPECT_TRUE(Shown(ui->TutorialWindow));
        EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 0) << "no task is announced yet";
        ui->CloseTutorial();
        EXPECT_FALSE(Shown(ui->TutorialWindow));
        EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 1);
        Frames(1);
        EXPECT_FALSE(Shown(ui->TutorialWindow)) << "closed for good";
        store->SetInt(keys::kTutorialShowed, 0);
    }
    // Once seen, the button does nothing more.
    TutorialDone();
    ui->CloseTutorial();
    EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 1);
}

// The animal chosen on the menu: its new life is set as the scene starts,
// first-start values included, so nothing of the old run shows.
TEST_F(HudFreshRunTest, PendingResetIsPerformedBeforeTheFirstFrame) {
    Build();
    TutorialDone();
    store->SetInt(keys::kResetGame, 1);
    store->SetInt(keys::kFirstPlay, 1);
    store->SetInt(keys::kCharacterLevel, 5);
    store->SetInt(keys::kBabyControl, 1);
    store->SetInt(keys::kWomanControl, 1);
    Start();
    Frames(1);
    EXPECT_EQ(store->GetInt(keys::kResetGame), 0);
    EXPECT_EQ(store->GetInt(keys::kTutorialShowed), 0);
    EXPECT_EQ(store->GetInt(keys::kCharacterLevel), 1);
    EXPECT_EQ(store->GetInt(keys::kBabyControl), 0);
    EXPECT_EQ(store->GetInt(keys::kWomanControl), 0);
    EXPECT_EQ(store->GetInt(keys::kFirstPlay), 1);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kGrowthX), 0.7f);
    EXPECT_TRUE(Shown(ui->TutorialWindow)) << "the reset brings the welcome back";
    EXPECT_FALSE(Shown(baby));
}

// DRINK held down drinks again and again, as a player holding it expects:
// each repeat is the button's own press (the drink and its plus indicator).
TEST_F(HudTest, HoldingAZoneButtonRepeatsItsPressAFewTimesASecond) {
    ui->WaterButton->interactable = true;
    ui->WaterBar_Value = 0.2f;
    const float drain = 0.001f * 0.02f;
    ui->WaterButton->ScriptPress();
    Frames(50);  // held 1 s: the press, then repeats at 0.35, 0.6 and 0.85 s
    EXPECT_NEAR(ui->WaterBar_Value, 0.2f + 4 * 0.02f - 50 * drain, 1e-4f);
    EXPECT_EQ(system->eatwatercontrol, 1);
    ui->WaterButton->ScriptRelease();
    const float released = ui->WaterBar_Value;
    Frames(50);
    EXPECT_NEAR(ui->WaterBar_Value, released - 50 * drain, 1e-4f) << "no repeat once let go";
    EXPECT_EQ(system->eatwatercontrol, 0);

    // Held while paused: no repeats until the game runs again.
    ui->WaterButton->ScriptPress();
    const float pressed = ui->WaterBar_Value;
    ui->OpenPauseMenu();
    Frames(50);
    EXPECT_FLOAT_EQ(ui->WaterBar_Value, pressed);
    ui->Back();
    Frames(20);  // 0.4 s of play: one repeat
    EXPECT_NEAR(ui->WaterBar_Value, pressed + 0.02f - 19 * drain, 2e-4f);
    // A window over the game while holding: no repeats under it.
    SceneObject* window = scene->CreateObject("TaskWindow");
    window->AddComponent<ModalWindow>();
    const float covered = ui->WaterBar_Value;
    Frames(50);
    EXPECT_NEAR(ui->WaterBar_Value, covered - 50 * drain, 1e-4f);
    scene->Destroy(window);
    Frames(1);
    // Walking out of the water while holding: the button is no longer usable.
    ui->WaterButton->interactable = false;
    const float dry = ui->WaterBar_Value;
    Frames(50);
    EXPECT_NEAR(ui->WaterBar_Value, dry - 50 * drain, 1e-4f);
    ui->WaterButton->ScriptRelease();

    // EAT repeats its own press too: the pose and the food of AddFood.
    ui->EatButton->interactable = true;
    ui->FoodBar_Value = 0.5f;
    ui->EatButton->ScriptPress();
    Frames(25);  // 0.5 s: the press and one repeat
    EXPECT_NEAR(ui->FoodBar_Value, 0.5f + 2 * 0.02f - 25 * drain, 1e-4f);
    ui->EatButton->ScriptRelease();
}

}  // namespace
}  // namespace wh::test
