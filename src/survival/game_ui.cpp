// GameUI: the HUD's lifecycle, the order of its per-frame routine and its
// control handlers. The steps of the routine live by purpose: the needs, the
// tutorial, the status panel and the plus indicators in game_ui_needs.cpp,
// breeding and the love button in game_ui_breeding.cpp.
#include "survival/game_ui.h"

#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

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

// Runs the HUD's frame as a fixed sequence of steps over shared bar values, and turns button
// operations into changes of those values, of flags on the animal, of windows and of the time
// scale. A handler that raises a bar leaves the limits and the drawing to the steps of Update. A
// pause consists of paused_ and a time scale of 0, which have to be set and cleared together.
// Tutorial and baby progress is read from the progress store each frame, not cached here.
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
        .Op("Switch_Camera", &GameUI::Switch_Camera)
        .Op("CloseTutorial", &GameUI::CloseTutorial);
}

// ---- small helpers ----------------------------------------------------------

void GameUI::PlaySound(const Ref<AudioClip>& clip) {
    // A missing clip or AudioSource means silence, so handlers can call this without checking
    // either.
    if (!clip) return;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

int GameUI::StoreInt(const char* key) const {
    ProgressStore* store = ProgressStore::Of(engine());
    return store ? store->GetInt(key) : 0;
}

void GameUI::SetStoreInt(const char* key, int v) {
    if (ProgressStore* store = ProgressStore::Of(engine())) store->SetInt(key, v);
}

// A bar as a whole number out of 100, cut toward zero ("45 / 100").
std::string GameUI::HundredsText(float value) {
    // Values slightly below zero also cut to 0: NeedsStep writes its texts before applying the
    // floors, so -0.004 becomes -0.4 and then "0 / 100".
    return Str(static_cast<int>(value * 100.0f), " / 100");
}

// ---- lifecycle -------------------------------------------------------------

void GameUI::Awake() {
    if (!instance) instance = this;
}

void GameUI::OnDestroy() {
    // Only the registered object clears the pointer, so removing a second GameUI leaves the first
    // one reachable.
    if (instance == this) instance.reset();
}

void GameUI::Start() {
    // An animal chosen on the menu starts its new life before anything of
    // the scene is shown: the quest chain must not announce the old run's
    // task over the welcome window in the first frame.
    if (ProgressStore* store = ProgressStore::Of(engine())) PerformPendingReset(*store);
    if (auto* status = CharacterStatus.get()) status->hp_control = 0;
    definationtimercontrol = true;
    PrepareBirthTimer();
    NameTheAnimalInTexts();
}

std::string GameUI::NameTheAnimal(const std::string& text, const std::string& name) {
    std::string lower = name.empty() ? std::string("animal") : name, upper = lower;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out = text;
    for (const auto& [mark, with] :
         {std::pair<std::string, std::string>{"{animal}", lower}, {"{ANIMAL}", upper}})
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + with.size()))
            out.replace(at, mark.size(), with);
    return out;
}

// The HUD's texts are shared by every animal; "{animal}" in them names this one.
void GameUI::NameTheAnimalInTexts() {
    for (Text* t : object().GetComponentsInChildren<Text>(true))
        if (t->text.find('{') != std::string::npos) t->text = NameTheAnimal(t->text, CharacterName);
}

void GameUI::Update() {
    const float dt = clock().deltaTime();

    // Leaving the game (the window lost focus, the phone sent it to the
    // background) opens the pause menu, as the pause button does.
    if (engine().input().focusLost()) PauseOnFocusLoss();

    // A reset raised by the main menu is performed here, in the game scene.
    if (ProgressStore* store = ProgressStore::Of(engine())) PerformPendingReset(*store);
    TutorialStep(dt);       // 2
    BabyStep();             // 3
    StatusPanelStep();      // 4
    NeedsStep(dt);          // 5-17
    BreedingStep(dt);       // 18
    PlusIndicatorStep(dt);  // 19

    // Held zone buttons press again a few times a second.
    RepeatWhileHeld(WaterButton, waterHeld_, dt);
    RepeatWhileHeld(EatButton, eatHeld_, dt);
    RepeatWhileHeld(LoveButton, loveHeld_, dt);
}

// The button fired its own first press; while it stays held (and usable) its
// press bindings run again, first after kHoldFirstRepeat, then every
// kHoldRepeat seconds of play (none while the game is paused).
void GameUI::RepeatWhileHeld(const Ref<Button>& button, HeldButton& h, float dt) {
    Button* b = button.get();
    // A window that opens over the game (a task done as the last drop is
    // drunk) stops the repeats: nothing under it takes presses.
    if (!b || !b->isPressed() || !b->interactable || !b->isActiveAndEnabled() || IsModalOpen(scene())) {
        h = HeldButton{};
        return;
    }
    if (!h.held) {
        h.held = true;
        h.heldFor = 0;
        h.nextRepeat = kHoldFirstRepeat;
        return;
    }
    h.heldFor += dt;
    if (h.heldFor < h.nextRepeat) return;
    h.nextRepeat += kHoldRepeat;
    // The bindings may switch the button off; a copy keeps the list safe.
    const std::vector<OpBinding> presses = b->onPress;
    for (const OpBinding& press : presses) press.Invoke();
}

// ---- control handlers -------------------------------------------------------

void GameUI::AddWater() {
    // Starts the count in PlusIndicatorStep that hides the indicators, or joins one already
    // running, since plustimer is not set back here. The water itself is added by
    // WaterButtonPress.
    plustimecontrol = true;
    SetShown(WaterPlus, true);
    SetShown(WaterPlusBG, true);
    PlaySound(Drink);
}

void GameUI::AddFood() {
    plustimecontrol = true;
    SetShown(FoodPlus, true);
    SetShown(FoodPlusBG, true);
    // Food rises here and not in EatButtonPress. An overshoot is cut by the next NeedsStep: 0.99 +
    // 0.02 gives 1.01, which becomes 1.
    FoodBar_Value += 0.02f;
    PlaySound(Eat);
}

void GameUI::WaterButtonPress() {
    Button* b = WaterButton.get();
    // The animal's movement switches interactable by zone, so a press outside the zone adds no
    // water and leaves the flag alone.
    if (!b || !b->interactable) return;
    WaterBar_Value += 0.02f;
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 1;
}

void GameUI::WaterButtonRelase() {
    // Not tied to interactable, so the flag is cleared even if the button was disabled while it
    // was held down.
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 0;
}

void GameUI::EatButtonPress() {
    Button* b = EatButton.get();
    if (!b || !b->interactable) return;
    // Eating and drinking share this one flag, so releasing either button ends it for both.
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 1;
}

void GameUI::EatButtonRelase() {
    if (auto* cs = CharacterSystem.get()) cs->eatwatercontrol = 0;
}

void GameUI::OpenPauseMenu() {
    PlaySound(Click);
    SetShown(PauseWindow, true);
    Adverts::Show(engine());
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
    WakeNoticeGui();
}

void GameUI::PauseOnFocusLoss() {
    SceneObject* pause = PauseWindow.get();
    SceneObject* dead = DeadWindow.get();
    // Keeps a repeated focus loss from playing the click and calling for an advert again. While
    // the reset dialog is open the pause window is hidden, and paused_ alone stops a second
    // opening.
    if (paused_ || (pause && pause->activeSelf()) || (dead && dead->activeSelf())) return;
    OpenPauseMenu();
}

void GameUI::ClickSound() {
    PlaySound(Click);
}

void GameUI::GoToMainMenu() {
    PlaySound(Click);
    // Must be cleared along with the time scale; otherwise OnGUI would put the scale back to 0 at
    // the end of this frame.
    paused_ = false;
    engine().clock().SetTimeScale(1);
    engine().LoadScene(std::string("MenuScene"));
}

void GameUI::OpenMap() {
    PlaySound(Click);
    // 1 means open and 0 closed; any other value leaves the map as it is. The time scale is not
    // touched, so play goes on behind the map.
    if (mapcounter == 1) {
        mapcounter = 0;
        SetShown(MapWindow, false);
    } else if (mapcounter == 0) {
        mapcounter = 1;
        SetShown(MapWindow, true);
    }
}

void GameUI::ResetGameData() {
    if (ProgressStore* store = ProgressStore::Of(engine())) ResetRunProgress(*store);
    engine().ReloadScene();
}

void GameUI::Back() {
    PlaySound(Click);
    paused_ = false;
    // Both windows are closed, so this ends the pause from the menu as well as from the reset
    // dialog.
    SetShown(PauseWindow, false);
    SetShown(DialogWindow, false);
    engine().clock().SetTimeScale(1);
}

void GameUI::ResetGame() {
    PlaySound(Click);
    // Swaps the menu for the confirmation dialog and erases nothing; that waits for Yes. paused_
    // stays true, so time remains stopped meanwhile.
    SetShown(PauseWindow, false);
    SetShown(DialogWindow, true);
}

void GameUI::Yes() {
    // ResetGameData does not touch the pause, so it is ended here before the reload.
    paused_ = false;
    engine().clock().SetTimeScale(1);
    PlaySound(Click);
    ResetGameData();
}

void GameUI::Restart() {
    SetShown(DeadWindow, false);
    // Stored progress is kept, unlike in ResetGameData.
    engine().LoadScene(1);
}

void GameUI::CloseTutorial() {
    PlaySound(Click);
    if (StoreInt(keys::kTutorialShowed) == 0) EndTutorial();
}

void GameUI::Attack() {
    MainCharacterMovement* movement = MainCharacterMovement::instance.get();
    // Without a movement component, or while it forbids attacking, the press is ignored.
    if (!movement || !movement->canattack) return;
    if (auto* cs = CharacterSystem.get()) cs->Attack();
}

void GameUI::Switch_Camera() {
    PlaySound(Click);
    // True means MainCamera2 is in use, so from the default false the first press switches to it.
    // In both branches the new camera is shown before the old one is hidden, which avoids a moment
    // with neither active.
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
