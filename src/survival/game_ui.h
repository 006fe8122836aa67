// GameUI: the heads-up display of a game scene and the owner of the animal's
// survival needs (water, food, energy as fractions 0..1), the breeding bar,
// the birth countdown and the baby. One per game scene; the first one created
// registers itself as GameUI::instance (reads as none once it is gone).
//
// The HUD's buttons are bound to the public operations in scene data, e.g.
//   { "type": "Button", "onPress":   [{ "target": "/Canvas", "component": "GameUI", "op": "WaterButtonPress"
//   }],
//                       "onRelease": [{ "target": "/Canvas", "component": "GameUI", "op": "WaterButtonRelase"
//                       }] }
// Other components read and write the fields directly:
//   if (GameUI* ui = GameUI::instance.get()) ui->EnergyBar_Value += 0.02f * dt;
#pragma once

#include <string>

#include "common/object.h"
#include "common/ui.h"

namespace wh {

class AudioClip;
class CharacterStatus;
class CharacterSystem;

class GameUI : public Component {
    WH_COMPONENT(GameUI, Component)
  public:
    // The player's animal.
    Ref<::wh::CharacterStatus> CharacterStatus;
    Ref<::wh::CharacterSystem> CharacterSystem;
    std::string CharacterName;
    std::string CharacterImage;  // texture name of the portrait
    Ref<Slider> HPBar;
    Ref<Slider> XPBar;
    Ref<Text> HPValueText;
    Ref<Text> XPValueText;
    Ref<Text> LevelText;

    // The first GameUI created; none once it is removed.
    static Ref<GameUI> instance;

    // Baby and birth countdown.
    Ref<SceneObject> Baby;
    bool EggSystem = false;
    Ref<SceneObject> BabyEgg;
    float BabyBornTimeLimit = 0;
    float BabyTimer = 0;
    bool BabyTimerControl = false;
    Ref<Text> BirthTimeText;

    // The four bars and their values (0..1).
    Ref<Slider> WaterBar;
    Ref<Slider> BreedBar;
    Ref<Slider> FoodBar;
    Ref<Slider> EnergyBar;
    float WaterBar_Value = 0;
    float BreedBar_Value = 0;
    float FoodBar_Value = 0;
    float EnergyBar_Value = 0;
    Ref<Text> WaterValueText;
    Ref<Text> BreedValueText;
    Ref<Text> FoodValueText;
    Ref<Text> EnergyValueText;

    // Warnings and notices.
    Ref<Text> LowWater;
    Ref<Text> LowFood;
    Ref<Text> NewEgg;
    Ref<Text> Tired;

    // Plus indicators shown while a bar fills.
    Ref<Text> WaterPlus;
    Ref<Text> FoodPlus;
    Ref<Text> BreedPlus;
    Ref<Text> EnergyPlus;
    Ref<SceneObject> WaterPlusBG;
    Ref<SceneObject> FoodPlusBG;
    Ref<SceneObject> BreedPlusBG;
    Ref<SceneObject> EnergyPlusBG;
    bool plustimecontrol = false;
    float plustimer = 0;

    // Sounds, played as one-shots on this object's AudioSource.
    Ref<AudioClip> Drink;
    Ref<AudioClip> Click;
    Ref<AudioClip> Eat;

    // Windows.
    Ref<SceneObject> PauseWindow;
    Ref<SceneObject> DialogWindow;
    Ref<SceneObject> TutorialWindow;
    Ref<SceneObject> MapWindow;
    Ref<SceneObject> CharacterStatusWindow;
    bool switchcameracontrol = false;
    Ref<SceneObject> DeadWindow;
    Ref<SceneObject> MainCamera;
    Ref<SceneObject> MainCamera2;

    // Zone buttons; the animal's movement switches their interactable flags.
    Ref<Button> LoveButton;
    Ref<Button> WaterButton;
    Ref<Button> EatButton;

    float tutorialtime = 0;
    int mapcounter = 0;

    // Enemy information panel (written by the enemy status display).
    Ref<Text> EnemyNameText;
    Ref<Slider> EnemyHPBar;
    Ref<Text> EnemyHpValueText;
    Ref<SceneObject> EnemyDefination;
    float definationdelaytimer = 0;
    bool definationtimercontrol = false;
    bool definationcontrol = false;

    // Control handlers (bound in scene data).
    void AddWater();
    void AddFood();
    void WaterButtonPress();
    void WaterButtonRelase();
    void EatButtonPress();
    void EatButtonRelase();
    void LoveButtonPress();
    void LoveButtonRelase();
    void OpenPauseMenu();
    void ClickSound();
    void GoToMainMenu();
    void OpenMap();
    void ResetGameData();
    void Back();
    void ResetGame();
    void Yes();
    void Restart();
    // What death costs at a difficulty that forgives (DeathCost::WakeInDen):
    // the animal wakes at its den's door with half its health, water, food
    // and energy, and a word on screen. False (nothing done) at the other
    // difficulties.
    bool WakeInDen();
    static constexpr int kWakeHP = 50;
    static constexpr float kWakeNeeds = 0.5f;
    static constexpr float kWakeNoticeSeconds = 5.0f;
    void Attack();
    void Switch_Camera();
    // The welcome window's own button: closes it and lets the tasks begin.
    void CloseTutorial();

    // Holding DRINK, EAT or LOVE (finger or key) presses it again this often,
    // after a first wait, as long as it stays held and usable.
    static constexpr float kHoldFirstRepeat = 0.35f;
    static constexpr float kHoldRepeat = 0.25f;
    // The birth notice ("YOU HAVE A BABY") leaves after this many seconds.
    static constexpr float kBirthNoticeSeconds = 6.0f;
    // Fills "{animal}" (lower case) and "{ANIMAL}" (upper case) in a text with
    // the animal's name; "animal" when the scene names none.
    static std::string NameTheAnimal(const std::string& text, const std::string& name);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    // A bar as a whole number out of 100, cut toward zero: 0.4567 -> "45 / 100".
    static std::string HundredsText(float value);

    // True from OpenPauseMenu until Back, Yes or GoToMainMenu.
    bool paused() const { return paused_; }

  private:
    void PauseOnFocusLoss();
    bool paused_ = false;
    // A held zone button and when its next repeat is due.
    struct HeldButton {
        bool held = false;
        float heldFor = 0;
        float nextRepeat = 0;
    };
    void RepeatWhileHeld(const Ref<Button>& button, HeldButton& h, float dt);
    void EndTutorial();
    void NameTheAnimalInTexts();
    HeldButton waterHeld_, eatHeld_, loveHeld_;
    // The player has touched or pressed something while the welcome showed:
    // from then on it waits for its own tap instead of its timer.
    bool tutorialWaits_ = false;
    float birthNoticeFor_ = -1;  // seconds the birth notice has shown; -1 none
    double wokeAt_ = -1;         // real time the animal last woke in its den; -1 never
    void WakeNoticeGui();
    // Steps of the per-frame routine for the needs and their display (game_ui_needs.cpp).
    void TutorialStep(float dt);
    void StatusPanelStep();
    void NeedsStep(float dt);
    void PlusIndicatorStep(float dt);
    // Steps of the per-frame routine that belong to breeding (game_ui_breeding.cpp).
    void PrepareBirthTimer();
    void BabyStep();
    void BreedingStep(float dt);

    void PlaySound(const Ref<AudioClip>& clip);
    int StoreInt(const char* key) const;
    void SetStoreInt(const char* key, int v);
};

}  // namespace wh
