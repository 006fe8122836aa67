// The settings window in the real scenes: the pause menu's SETTINGS opens it
// over the pause menu, a click on a volume's button changes the mix at once,
// Esc closes it and leaves the game paused; the main menu opens it too, and a
// key remapped there presses the game HUD's button in the next scene.
#include "menus/settings_window.h"

#include <gtest/gtest.h>

#include <string>

#include "common/audio.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/settings.h"
#include "common/ui.h"
#include "survival/game_ui.h"

namespace wh::test {
namespace {

class SettingsWindowTest : public ::testing::Test {
  protected:
    SettingsWindowTest() : engine(Config()) {}
    static EngineConfig Config() {
        EngineConfig c;
        c.headless = true;
        c.storePath = ":memory:";
        c.fixedDelta = true;
        return c;
    }
    void Load(const char* scene) {
        std::string err;
        ASSERT_TRUE(engine.LoadSceneList(&err)) << err;
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        Frames(5);
    }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    SceneObject* At(const std::string& path) { return engine.scene()->FindByPath(path); }
    bool Shown(const std::string& path) {
        SceneObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    // A left click at a screen point (origin bottom-left).
    void Click(Vec2 p) {
        engine.input().MouseMove(p);
        engine.input().MouseButton(0, true);
        Frames(1);
        engine.input().MouseButton(0, false);
        Frames(1);
    }
    void ClickCentreOf(const std::string& path) {
        SceneObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Click({r.x + r.width / 2, r.y + r.height / 2});
    }
    void Tap(const std::string& key) {
        engine.input().KeyEvent(key, true);
        Frames(1);
        engine.input().KeyEvent(key, false);
        Frames(1);
    }
    Engine engine;
};

// The master volume's "-" on the SOUND page of a 1280 x 720 screen: the
// window is 960 x 660 there, its page starts 150 below its top, the button
// 440 from its left (settings_window.cpp).
constexpr Vec2 kMasterMinus{160 + 440 + 40, 720 - (30 + 150 + 32)};

TEST_F(SettingsWindowTest, ThePauseMenuOpensItAndAClickChangesTheMixAtOnce) {
    Load("Game");
    GameUI* ui = GameUI::instance.get();
    ASSERT_NE(ui, nullptr);
    ui->CloseTutorial();
    Frames(1);
    for (const char* w : {"Canvas/QuestWindow", "Canvas/TutorialWindow"})
        if (SceneObject* o = At(w)) o->SetActive(false);
    Frames(1);

    ClickCentreOf("Canvas/PauseButton");
    ASSERT_TRUE(Shown("Canvas/PauseWindow"));
    ClickCentreOf("Canvas/PauseWindow/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsWindow"));
    EXPECT_TRUE(IsModalOpen(*engine.scene()));

    Click(kMasterMinus);
    Click(kMasterMinus);
    EXPECT_NEAR(Settings::Of(engine)->sound().master, 0.8f, 1e-6f);
    EXPECT_NEAR(Audio::mix(engine).master, 0.8f, 1e-6f) << "the mixer has it at once";

    // Esc closes the settings, not the pause menu under them.
    Tap("Escape");
    EXPECT_FALSE(Shown("Canvas/SettingsWindow"));
    EXPECT_TRUE(Shown("Canvas/PauseWindow"));
    EXPECT_EQ(engine.clock().timeScale(), 0);
    Tap("Escape");
    EXPECT_FALSE(Shown("Canvas/PauseWindow"));
}

TEST_F(SettingsWindowTest, TheMainMenuOpensItAndARemapThereReachesTheGame) {
    Load("MenuScene");
    Tap("O");
    ASSERT_TRUE(Shown("Canvas/SettingsWindow"));
    auto* window = At("Canvas/SettingsWindow")->GetComponent<SettingsWindow>();
    window->ShowPage(SettingsWindow::Page::Controls);
    window->BeginRemap("Map", ControlMap::kKeyboard);
    Tap("Space");  // Bite's key: refused, with the word on screen
    EXPECT_EQ(window->message(), "Space is already Bite. Give Bite another key first.");
    window->BeginRemap("Map", ControlMap::kKeyboard);
    Tap("G");
    EXPECT_EQ(window->message(), "Map is now G.");
    EXPECT_TRUE(Shown("Canvas/SettingsWindow")) << "the keys went to the remap, not to the menu";
    // The controls table of the menu shows the new key.
    Tap("Escape");
    EXPECT_FALSE(Shown("Canvas/SettingsWindow"));
    Tap("K");
    ASSERT_TRUE(Shown("Canvas/ControlsWindow"));
    auto* cell = At("Canvas/ControlsWindow/R7C2");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetComponent<Text>()->text, "C / G");

    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    Frames(5);
    GameUI* ui = GameUI::instance.get();
    ui->CloseTutorial();
    Frames(1);
    for (const char* w : {"Canvas/QuestWindow", "Canvas/TutorialWindow"})
        if (SceneObject* o = At(w)) o->SetActive(false);
    Frames(1);
    Tap("M");
    EXPECT_FALSE(Shown("Canvas/MapWindow")) << "the old key no longer opens the map";
    Tap("G");
    EXPECT_TRUE(Shown("Canvas/MapWindow"));
}

TEST_F(SettingsWindowTest, ReducedEffectsHideTheBirdsAndRipplesAndShowThemAgain) {
    Load("Game");
    ASSERT_TRUE(Shown("Birds"));
    ASSERT_TRUE(Shown("AmbientLife/Ripples"));
    Settings::Of(engine)->SetReducedEffects(true);
    Frames(1);
    EXPECT_FALSE(Shown("Birds"));
    EXPECT_FALSE(Shown("AmbientLife/Ripples"));
    Settings::Of(engine)->SetReducedEffects(false);
    Frames(1);
    EXPECT_TRUE(Shown("Birds"));
    EXPECT_TRUE(Shown("AmbientLife/Ripples"));
}

}  // namespace
}  // namespace wh::test
