// GameUI, the needs and what shows them: the bars and their texts, the slow
// drain of water and food, the ceilings and floors (running dry kills the
// animal), the low and tired warnings, the plus indicators of a refill, the
// first-run tutorial and the status panel's portrait and name.
#include "character/character_status.h"
#include "common/engine.h"
#include "common/input.h"
#include "common/log.h"
#include "common/scene.h"
#include "common/settings.h"
#include "common/store.h"
#include "survival/game_ui.h"
#include "survival/hud_refs.h"
#include "survival/level_manager.h"
#include "survival/main_character_movement.h"
#include "survival/progress_keys.h"

namespace wh {

void GameUI::TutorialStep(float dt) {
    // The first-run welcome. It stays until the player taps it (CloseTutorial);
    // only a player who does nothing at all sees it leave by itself after
    // five seconds of play. The status panel stays up beside it: the welcome
    // talks about the needs it shows.
    if (StoreInt(keys::kTutorialShowed) != 0) return;
    SetShown(TutorialWindow, true);
    const InputState& in = engine().input();
    const Vec2 pad = in.gamepadLeft(), look = in.gamepadRight();
    if (in.touchCount() > 0 || !in.keysDown().empty() || !in.buttonEvents().empty() || pad.x != 0 ||
        pad.y != 0 || look.x != 0 || look.y != 0)
        tutorialWaits_ = true;
    if (tutorialWaits_) return;
    tutorialtime += dt;
    if (tutorialtime >= 5) EndTutorial();
}

void GameUI::EndTutorial() {
    SetShown(TutorialWindow, false);
    SetShown(CharacterStatusWindow, true);
    SetStoreInt(keys::kTutorialShowed, 1);
    tutorialtime = 0;
}

void GameUI::StatusPanelStep() {
    // Portrait and name of the status panel, which shows beside the welcome too.
    if (SceneObject* icon = scene().FindByPath("Canvas/CharacterStatus/iconbg/icon"))
        if (auto* image = icon->GetComponent<Image>()) image->overrideSprite = CharacterImage;
    if (SceneObject* name = scene().FindByPath("Canvas/CharacterStatus/Name"))
        if (auto* label = name->GetComponent<Text>()) label->text = CharacterName;
}

void GameUI::NeedsStep(float dt) {
    // The bars show the values as they stood before this frame's decay.
    if (Slider* s = WaterBar.get()) s->SetValue(WaterBar_Value);
    if (Slider* s = FoodBar.get()) s->SetValue(FoodBar_Value);
    if (Slider* s = BreedBar.get()) s->SetValue(BreedBar_Value);
    if (Slider* s = EnergyBar.get()) s->SetValue(EnergyBar_Value);

    // Water and food drain; a full bar lasts 1000 seconds at the Normal
    // difficulty (the player's drain assist scales it).
    const Settings* settings = Settings::Of(engine());
    const float drain = 0.001f * (settings ? settings->assists().drain : 1.0f);
    WaterBar_Value -= drain * dt;
    FoodBar_Value -= drain * dt;

    // Health and experience bars.
    LevelManager* levels = LevelManager::instance.get();
    auto* status = CharacterStatus.get();
    if (Slider* s = HPBar.get(); s && status) s->SetValue(static_cast<float>(status->HP));
    if (Slider* s = XPBar.get(); s && levels) s->SetValue(static_cast<float>(levels->CurrentXP));

    // Texts, from the values after the decay and before the clamps.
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

    // Tiredness: once tired, the animal walks until its energy is full.
    MainCharacterMovement* movement = MainCharacterMovement::instance.get();
    if (EnergyBar_Value < 0.1f) {
        SetShown(Tired, true);
        if (movement) movement->Run_Control = false;
    }
    if (EnergyBar_Value >= 1) {
        SetShown(Tired, false);
        if (movement) movement->Run_Control = true;
    }
}

void GameUI::PlusIndicatorStep(float dt) {
    // The plus indicators hide one second after the last refill began.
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

}  // namespace wh
