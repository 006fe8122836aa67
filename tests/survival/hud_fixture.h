// A small game HUD built in code for the HUD and breeding tests: a Canvas
// with GameUI and every label, bar, window and button it drives, the
// player's animal (real CharacterStatus and CharacterSystem) carrying
// MainCharacterMovement, and a progress store in memory. Frames run at a
// fixed delta time.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "common/store.h"
#include "common/ui.h"
#include "control/orbit.h"
#include "survival/game_ui.h"
#include "survival/main_character_movement.h"
#include "survival/progress_keys.h"

namespace wh::test {

// Builds the scene the HUD tests play in and steps it with a chosen frame length. Build creates
// the animal, the canvas and the cameras and gives GameUI its references, so a test only has to
// change values, call operations and run frames. Build comes first, because it fills the pointers
// the other members use; then a test writes its store keys, then calls Start, then Frames. Panel
// makes a plain object, and Label, Bar and ZoneButton each add one component to it.
inline EngineConfig HudEngineConfig() {
    EngineConfig c;
    c.headless = true;
    c.storePath = ":memory:";
    c.fixedDelta = true;
    return c;
}

class HudFixture : public ::testing::Test {
  protected:
    HudFixture() : engine(HudEngineConfig()) {}

    // Builds the scene; `prepare` runs before the engine starts (store keys).
    void Build() {
        Scene& s = engine.NewScene("Hud");
        scene = &s;
        store = ProgressStore::Of(engine);
        ASSERT_NE(store, nullptr);

        fox = s.CreateObject("Fox");
        fox->SetTag("Player");
        fox->AddComponent<CharacterController>();
        fox->AddComponent<CharacterMotor>();
        status = fox->AddComponent<CharacterStatus>();
        status->HP = 100;
        status->main_character = true;
        system = fox->AddComponent<CharacterSystem>();
        system->main_character = true;
        movement = fox->AddComponent<MainCharacterMovement>();

        SceneObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        ui = canvas->AddComponent<GameUI>();
        // The HUD and the tests share these two components: an emptied water or food bar sets
        // hp_control on the status, and the zone presses set eatwatercontrol on the system.
        ui->CharacterStatus = status;
        ui->CharacterSystem = system;
        ui->CharacterName = "Fox";
        ui->CharacterImage = "fox_portrait";

        SceneObject* panel = Panel("CharacterStatus", canvas);
        ui->CharacterStatusWindow = panel;
        // Names and nesting matter here, because a test finds these objects by path, such as
        // Canvas/CharacterStatus/iconbg/icon. Neither the icon nor the Name label is assigned to a
        // GameUI field.
        SceneObject* iconbg = Panel("iconbg", panel);
        Panel("icon", iconbg)->AddComponent<Image>();
        Label("Name", panel);
        // Health and experience are counted in points, here up to 100, while the four need bars
        // below hold a fraction from 0 to 1.
        ui->HPBar = Bar("HPBar", panel, 100);
        ui->XPBar = Bar("XPBar", panel, 100);
        ui->HPValueText = Label("HPValueText", panel);
        ui->XPValueText = Label("XPValueText", panel);
        ui->LevelText = Label("LevelText", panel);
        ui->WaterBar = Bar("WaterBar", panel, 1);
        ui->FoodBar = Bar("FoodBar", panel, 1);
        ui->EnergyBar = Bar("EnergyBar", panel, 1);
        ui->BreedBar = Bar("BreedBar", panel, 1);
        ui->WaterValueText = Label("WaterValueText", panel);
        ui->FoodValueText = Label("FoodValueText", panel);
        ui->EnergyValueText = Label("EnergyValueText", panel);
        ui->BreedValueText = Label("BreedValueText", panel);
        // The plus signs start hidden, so a test that sees one knows that something turned it on.
        ui->WaterPlus = Label("WaterPlus", panel, false);
        ui->FoodPlus = Label("FoodPlus", panel, false);
        ui->EnergyPlus = Label("EnergyPlus", panel, false);
        ui->BreedPlus = Label("BreedPlus", panel, false);
        ui->WaterPlusBG = Panel("WaterPlusBG", panel, false);
        ui->FoodPlusBG = Panel("FoodPlusBG", panel, false);
        ui->EnergyPlusBG = Panel("EnergyPlusBG", panel, false);
        ui->BreedPlusBG = Panel("BreedPlusBG", panel, false);

        // These hang from the canvas, not from the panel, since the panel is hidden while the
        // tutorial shows.
        ui->LowWater = Label("LowWater", canvas, false);
        ui->LowFood = Label("LowFood", canvas, false);
        ui->Tired = Label("Tired", canvas, false);
        ui->NewEgg = Label("NewEgg", canvas, false);
        ui->BirthTimeText = Label("BirthTimeText", canvas, false);

        ui->TutorialWindow = Panel("TutorialWindow", canvas, false);
        ui->PauseWindow = Panel("PauseWindow", canvas, false);
        ui->DialogWindow = Panel("DialogWindow", canvas, false);
        ui->MapWindow = Panel("MapWindow", canvas, false);
        ui->DeadWindow = Panel("DeadWindow", canvas, false);
        // Bound as the game scene binds them.
        ui->WaterButton =
            ZoneButton("WaterButton", canvas, {"WaterButtonPress", "AddWater"}, "WaterButtonRelase");
        // One press runs both operations: EatButtonPress starts the pose and AddFood raises the
        // food bar. Without the second binding the animal would pose and gain nothing.
        ui->EatButton = ZoneButton("EatButton", canvas, {"EatButtonPress", "AddFood"}, "EatButtonRelase");
        ui->LoveButton = ZoneButton("LoveButton", canvas, {"LoveButtonPress"}, "LoveButtonRelase");

        // The orbit camera, made after the HUD so that it runs after it: it
        // eases the time scale back towards 1 every frame.
        ui->MainCamera = s.CreateObject("MainCamera");
        ui->MainCamera->AddComponent<Camera>();
        ui->MainCamera->AddComponent<OrbitSceneObject>()->Target = fox;
        ui->MainCamera2 = s.CreateObject("MainCamera2");
        ui->MainCamera2->SetActive(false);

        baby = s.CreateObject("Baby");
        baby->SetActive(false);
        egg = s.CreateObject("Egg");
        egg->SetActive(false);
        ui->Baby = baby;
        ui->BabyEgg = egg;
        ui->BabyBornTimeLimit = 10;

        // Full bars keep the warnings, the tiredness and the deadly floors out of play until a
        // test lowers a value.
        ui->WaterBar_Value = 1;
        ui->FoodBar_Value = 1;
        ui->EnergyBar_Value = 1;
    }

    // The tutorial has been shown in an earlier scene (most tests want that).
    void TutorialDone() { store->SetInt(keys::kTutorialShowed, 1); }

    void Start() { engine.Start(); }
    // At the default step, 50 frames make one second of play.
    void Frames(int n, float dt = 0.02f) { engine.RunFrames(n, dt); }

    // Both overloads read only the object's own flag, so a label under a hidden parent still
    // counts as shown. An unset reference counts as hidden.
    static bool Shown(const Ref<Text>& t) { return t && t->gameObject()->activeSelf(); }
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : std::string("<none>"); }

    Engine engine;
    // These pointers stay null until Build runs, and the fixture never deletes what they point to.
    Scene* scene = nullptr;
    ProgressStore* store = nullptr;
    SceneObject* fox = nullptr;
    SceneObject* baby = nullptr;
    SceneObject* egg = nullptr;
    CharacterStatus* status = nullptr;
    CharacterSystem* system = nullptr;
    MainCharacterMovement* movement = nullptr;
    GameUI* ui = nullptr;

  private:
    SceneObject* Panel(const char* name, SceneObject* parent, bool active = true) {
        SceneObject* o = scene->CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        o->SetActive(active);
        return o;
    }
    Text* Label(const char* name, SceneObject* parent, bool active = true) {
        return Panel(name, parent, active)->AddComponent<Text>();
    }
    Slider* Bar(const char* name, SceneObject* parent, float max) {
        Slider* s = Panel(name, parent)->AddComponent<Slider>();
        s->maxValue = max;
        return s;
    }
    // The bindings name GameUI operations as strings on `parent`, so `parent` must be the object
    // that carries GameUI, and renaming an operation means changing its string too.
    Button* ZoneButton(const char* name, SceneObject* parent, std::initializer_list<const char*> press,
                       const char* release) {
        Button* b = Panel(name, parent)->AddComponent<Button>();
        // The button starts unusable, so its press operation is refused until a test sets this
        // flag.
        b->interactable = false;
        for (const char* op : press) b->onPress.push_back(OpBinding{parent, "GameUI", op, {}});
        b->onRelease.push_back(OpBinding{parent, "GameUI", release, {}});
        return b;
    }
};

}  // namespace wh::test
