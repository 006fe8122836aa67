// GameUI: the per-frame survival routine of the HUD (needs, warnings, plus
// indicators, tutorial, status panel) and its control handlers. The breeding
// steps and the love button live in game_ui_breeding.cpp.
#include "survival/game_ui.h"

#include <cmath>

#include "character/character_status.h"
#include "character/character_system.h"
#include "common/ads.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "common/store.h"
#include "survival/hud_refs.h"
#include "survival/level_manager.h"
#include "survival/main_character_movement.h"
#include "survival/progress_keys.h"
#include "survival/quest_manager.h"

namespace wh {

Ref<GameUI> GameUI::instance;

WH_REGISTER_COMPONENT(GameUI);

void GameUI::Describe(ClassBuilder& d) {
    d.Field("CharacterStatus", &GameUI::CharacterStatus)
        .Field("CharacterSystem", &GameUI::CharacterSystem)
        .Field("CharacterName", &GameUI::CharacterName)
        .Field("CharacterImage", &GameUI::CharacterImage)
        .Field("HPBar", &GameUI::HPBar)
        .Field("XPBar", &GameUI::XPBar)
        .Field("HPValueText", &GameUI::HPValueText)
        .Field("XPValueText", &GameUI::XPValueText)
        .Field("LevelText", &GameUI::LevelText)
        .Field("Baby", &GameUI::Baby)
        .Field("EggSystem", &GameUI::EggSystem)
        .Field("BabyEgg", &GameUI::BabyEgg)
        .Field("BabyBornTimeLimit", &GameUI::BabyBornTimeLimit)
        .Field("BabyTimer", &GameUI::BabyTimer)
        .Field("BabyTimerControl", &GameUI::BabyTimerControl)
        .Field("BirthTimeText", &GameUI::BirthTimeText)
        .Field("WaterBar", &GameUI::WaterBar)
        .Field("BreedBar", &GameUI::BreedBar)
        .Field("FoodBar", &GameUI::FoodBar)
        .Field("EnergyBar", &GameUI::EnergyBar)
        .Field("WaterBar_Value", &GameUI::WaterBar_Value)
        .Field("BreedBar_Value", &GameUI::BreedBar_Value)
        .Field("FoodBar_Value", &GameUI::FoodBar_Value)
        .Field("EnergyBar_Value", &GameUI::EnergyBar_Value)
        .Field("WaterValueText", &GameUI::WaterValueText)
        .Field("BreedValueText", &GameUI::BreedValueText)
        .Field("FoodValueText", &GameUI::FoodValueText)
        .Field("EnergyValueText", &GameUI::EnergyValueText)
        .Field("LowWater", &GameUI::LowWater)
        .Field("LowFood", &GameUI::LowFood)
        .Field("NewEgg", &GameUI::NewEgg)
        .Field("Tired", &GameUI::Tired)
        .Field("WaterPlus", &GameUI::WaterPlus)
        .Field("FoodPlus", &GameUI::FoodPlus)
        .Field("BreedPlus", &GameUI::BreedPlus)
        .Field("EnergyPlus", &GameUI::EnergyPlus)
        .Field("WaterPlusBG", &GameUI::WaterPlusBG)
        .Field("FoodPlusBG", &GameUI::FoodPlusBG)
        .Field("BreedPlusBG", &GameUI::BreedPlusBG)
        .Field("EnergyPlusBG", &GameUI::EnergyPlusBG)
        .Field("plustimecontrol", &GameUI::plustimecontrol)
        .Field("plustimer", &GameUI::plustimer)
        .Field("Drink", &GameUI::Drink)
        .Field("Click", &GameUI::Click)
        .Field("Eat", &GameUI::Eat)
        .Field("PauseWindow", &GameUI::PauseWindow)
        .Field("DialogWindow", &GameUI::DialogWindow)
        .Field("TutorialWindow", &GameUI::TutorialWindow)
        .Field("MapWindow", &GameUI::MapWindow)
        .Field("CharacterStatusWindow", &GameUI::CharacterStatusWindow)
        .Field("switchcameracontrol", &GameUI::switchcameracontrol)
        .Field("DeadWindow", &GameUI::DeadWindow)
        .Field("MainCamera", &GameUI::MainCamera)
        .Field("MainCamera2", &GameUI::MainCamera2)
        .Field("LoveButton", &GameUI::LoveButton)
        .Field("WaterButton", &GameUI::WaterButton)
        .Field("EatButton", &GameUI::EatButton)
        .Field("tutorialtime", &GameUI::tutorialtime)
        .Field("mapcounter", &GameUI::mapcounter)
        .Field("EnemyNameText", &GameUI::EnemyNameText)
        .Field("EnemyHPBar", &GameUI::EnemyHPBar)
        .Field("EnemyHpValueText", &GameUI::EnemyHpValueText)
        .Field("EnemyDefination", &GameUI::EnemyDefination)
        .Field("definationdelaytimer", &GameUI::definationdelaytimer)
        .Field("definationtimercontrol", &GameUI::definationtimercontrol)
        .Field("definationcontrol", &GameUI::definationcontrol);
    d.Op("AddWater", &GameUI::AddWater)
        .Op("AddFood", &GameUI::AddFood)
        .Op("WaterButtonPress", &GameUI::WaterButtonPress)
        .Op("WaterButtonRelase", &GameUI::WaterButtonRelase)
        .Op("EatButtonPress", &GameUI::EatButtonPress)
        .Op("EatButtonRelase", &GameUI::EatButtonRelase)
        .Op("LoveButtonPress", &GameUI::LoveButtonPress)
        .Op("LoveButtonRelase", &GameUI::LoveButtonRelase)
        .Op("OpenPauseMenu", &GameUI::OpenPauseMenu)
        .Op("ClickSound", &GameUI::ClickSound)
        .Op("GoToMainMenu", &GameUI::GoToMainMenu)
        .Op("OpenMap", &GameUI::OpenMap)
        .Op("ResetGameData", &GameUI::ResetGameData)
        .Op("Back", &GameUI::Back)
        .Op("ResetGame", &GameUI::ResetGame)
        .Op("Yes", &GameUI::Yes)
        .Op("Restart", &GameUI::Restart)
        .Op("Attack", &GameUI::Attack)
        .Op("Switch_Camera", &GameUI::Switch_Camera);
}

// ---- small helpers ----------------------------------------------------------

void GameUI::PlaySound(const Ref<AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

int GameUI::StoreInt(const char* key) const {
    ProgressStore* store = ProgressOf(*this);
    return store ? store->GetInt(key) : 0;
}

void GameUI::SetStoreInt(const char* key, int v) {
    if (ProgressStore* store = ProgressOf(*this)) store->SetInt(key, v);
}

// A bar as a whole number out of 100, cut toward zero ("45 / 100").
std::string GameUI::HundredsText(float value) {
    return Str(static_cast<int>(value * 100.0f), " / 100");
}

// ---- lifecycle -------------------------------------------------------------

void GameUI::Awake() {
    if (!instance) instance = this;
}

void GameUI::OnDestroy() {
    if (instance == this) instance.reset();
}

void GameUI::Start() {
    if (auto* status = CharacterStatus.get()) status->hp_control = 0;
    definationtimercontrol = true;
    PrepareBirthTimer();
}

void GameUI::Update() {
    const float dt = clock().deltaTime();

    // Leaving the game (the window lost focus, the phone sent it to the
    // background) opens the pause menu, as the pause button does.
    if (engine().input().focusLost()) PauseOnFocusLoss();

    // 1. A reset raised by the main menu is performed here, in the game scene.
    if (ProgressStore* store = ProgressOf(*this)) PerformPendingReset(*store);

    // 2. The first-run tutorial, shown for five seconds of play.
    if (StoreInt(keys::kTutorialShowed) == 0) {
        SetShown(TutorialWindow, true);
        SetShown(CharacterStatusWindow, false);
        tutorialtime += dt;
        if (tutorialtime >= 5) {
            SetShown(TutorialWindow, false);
            SetShown(CharacterStatusWindow, true);
            SetStoreInt(keys::kTutorialShowed, 1);
            tutorialtime = 0;
        }
    }

    // 3. The baby shows once it has been born.
    BabyStep();

    // 4. Portrait and name of the status panel.
    if (StoreInt(keys::kTutorialShowed) == 1) {
        if (SceneObject* icon = scene().FindByPath("Canvas/CharacterStatus/iconbg/icon"))
            if (auto* image = icon->GetComponent<Image>()) image->overrideSprite = CharacterImage;
        if (SceneObject* name = scene().FindByPath("Canvas/CharacterStatus/Name"))
            if (auto* label = name->GetComponent<Text>()) label->text = CharacterName;
    }

    // 5. The bars show the values as they stood before this frame's decay.
    if (Slider* s = WaterBar.get()) s->SetValue(WaterBar_Value);
    if (Slider* s = FoodBar.get()) s->SetValue(FoodBar_Value);
    if (Slider* s = BreedBar.get()) s->SetValue(BreedBar_Value);
    if (Slider* s = EnergyBar.get()) s->SetValue(EnergyBar_Value);

    // 6. Water and food drain; a full bar lasts 1000 seconds.
    WaterBar_Value -= 0.001f * dt;
    FoodBar_Value -= 0.001f * dt;

    // 7. Health and experience bars.
    LevelManager* levels = LevelManager::instance.get();
    auto* status = CharacterStatus.get();
    if (Slider* s = HPBar.get(); s && status) s->SetValue(static_cast<float>(status->HP));
    if (Slider* s = XPBar.get(); s && levels) s->SetValue(static_cast<float>(levels->CurrentXP));

    // 8. Texts, from the values after the decay and before the clamps.
    SetText(WaterValueText, HundredsText(WaterBar_Value));
    SetText(FoodValueText, HundredsText(FoodBar_Value));
    SetText(BreedValueText, HundredsText(BreedBar_Value));
    SetText(EnergyValueText, HundredsText(EnergyBar_Value));
    if (status) SetText(HPValueText, Str(status->HP, " / 100"));
    if (levels) {
        SetText(XPValueText, Str(levels->CurrentXP, " / ", levels->MaximumXP));
        if (Slider* s = XPBar.get()) s->maxValue = static_cast<float>(levels->MaximumXP);
        SetText(LevelText, Str("LEVEL :  ", levels->CharacterLevel));
    }

    // 9-11. Ceilings.
    if (WaterBar_Value > 1) WaterBar_Value = 1;
    if (WaterBar_Value > 0.98f) {
        SetShown(WaterPlusBG, false);
        SetShown(WaterPlus, false);
    }
    if (FoodBar_Value > 1) FoodBar_Value = 1;
    if (EnergyBar_Value > 1) {
        EnergyBar_Value = 1;
        SetShown(EnergyPlusBG, false);
        SetShown(EnergyPlus, false);
    }

    // 12-14. Floors: running out of water or food kills the animal.
    if (WaterBar_Value < 0) {
        WaterBar_Value = 0;
        if (status) status->hp_control = 1;
    }
    if (FoodBar_Value < 0) {
        FoodBar_Value = 0;
        if (status) status->hp_control = 1;
    }
    if (EnergyBar_Value < 0) EnergyBar_Value = 0;

    // 15-16. Low warnings below a tenth of the bar; exactly 0.1 keeps the state.
    if (WaterBar_Value < 0.1f) SetShown(LowWater, true);
    if (WaterBar_Value > 0.1f) SetShown(LowWater, false);
    if (FoodBar_Value < 0.1f) SetShown(LowFood, true);
    if (FoodBar_Value > 0.1f) SetShown(LowFood, false);

    // 17. Tiredness: once tired, the animal walks until its energy is full.
    MainCharacterMovement* movement = MainCharacterMovement::instance.get();
    if (EnergyBar_Value < 0.1f) {
        SetShown(Tired, true);
        if (movement) movement->Run_Control = false;
    }
    if (EnergyBar_Value >= 1) {
        SetShown(Tired, false);
        if (movement) movement->Run_Control = true;
    }

    // 18. Breeding bar, its plus indicator and the birth countdown.
    BreedingStep(dt);

    // 19. The plus indicators hide one second after the last refill began.
    if (plustimecontrol) {
        plustimer += dt;
        if (plustimer > 1) {
            SetShown(WaterPlus, false);
            SetShown(WaterPlusBG, false);
            SetShown(BreedPlus, false);
            SetShown(BreedPlusBG, false);
            SetShown(FoodPlus, false);
            SetShown(FoodPlusBG, false);
            plustimer = 0;
            plustimecontrol = false;
        }
    }
}

// ---- control handlers -------------------------------------------------------

void GameUI::AddWater() {
    plustimecontrol = true;
    SetShown(WaterPlus, true);
    SetShown(WaterPlusBG, true);
    PlaySound(Drink);
}

void GameUI::AddFood() {
    plustimecontrol = true;
    SetShown(FoodPlus, true);
    SetShown(FoodPlusBG, true);
    FoodBar_Value += 0.02f;
    PlaySound(Eat);
}

void GameUI::WaterButtonPress() {
    Button* b = WaterButton.get();
    if (!b || !b->interactable) return;
    WaterBar_Value += 0.02f;
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 1;
}

void GameUI::WaterButtonRelase() {
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 0;
}

void GameUI::EatButtonPress() {
    Button* b = EatButton.get();
    if (!b || !b->interactable) return;
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 1;
}

void GameUI::EatButtonRelase() {
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 0;
}

void GameUI::OpenPauseMenu() {
    PlaySound(Click);
    SetShown(PauseWindow, true);
    Adverts::Show();
    engine().clock().SetTimeScale(0);
    paused_ = true;
}

// The pause holds until the menu is left. The orbit camera eases the time
// scale back towards 1 in every frame it runs, which would thaw the game a
// tenth at a time; the GUI pass is the last call of a frame, so setting 0
// again here gives the next frame a delta time of 0 whatever order the
// components run in.
void GameUI::OnGUI() {
    if (paused_) engine().clock().SetTimeScale(0);
}

void GameUI::PauseOnFocusLoss() {
    SceneObject* pause = PauseWindow.get();
    SceneObject* dead = DeadWindow.get();
    if (paused_ || (pause && pause->activeSelf()) || (dead && dead->activeSelf())) return;
    OpenPauseMenu();
}

void GameUI::ClickSound() {
    PlaySound(Click);
}

void GameUI::GoToMainMenu() {
    PlaySound(Click);
    paused_ = false;
    engine().clock().SetTimeScale(1);
    engine().LoadScene(std::string("MenuScene"));
}

void GameUI::OpenMap() {
    PlaySound(Click);
    if (mapcounter == 1) {
        mapcounter = 0;
        SetShown(MapWindow, false);
    } else if (mapcounter == 0) {
        mapcounter = 1;
        SetShown(MapWindow, true);
    }
}

void GameUI::ResetGameData() {
    if (ProgressStore* store = ProgressOf(*this)) ResetRunProgress(*store);
    engine().ReloadScene();
}

void GameUI::Back() {
    PlaySound(Click);
    paused_ = false;
    SetShown(PauseWindow, false);
    SetShown(DialogWindow, false);
    engine().clock().SetTimeScale(1);
}

void GameUI::ResetGame() {
    PlaySound(Click);
    SetShown(PauseWindow, false);
    SetShown(DialogWindow, true);
}

void GameUI::Yes() {
    paused_ = false;
    engine().clock().SetTimeScale(1);
    PlaySound(Click);
    ResetGameData();
}

void GameUI::Restart() {
    SetShown(DeadWindow, false);
    engine().LoadScene(1);
}

void GameUI::Attack() {
    MainCharacterMovement* movement = MainCharacterMovement::instance.get();
    if (!movement || !movement->canattack) return;
    if (auto* cs = CharacterSystem.get()) cs->Attack();
}

void GameUI::Switch_Camera() {
    PlaySound(Click);
    if (switchcameracontrol) {
        SetShown(MainCamera, true);
        SetShown(MainCamera2, false);
        switchcameracontrol = false;
    } else {
        SetShown(MainCamera2, true);
        SetShown(MainCamera, false);
        switchcameracontrol = true;
    }
}

}  // namespace wh
