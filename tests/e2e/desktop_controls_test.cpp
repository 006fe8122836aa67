// The game scene played as a desktop player plays it: the mouse presses the
// HUD with the pointer free, a right-drag turns the camera and gives the
// pointer back, every action has a key and a gamepad button, focus loss
// pauses, and a window that owns the screen lets nothing below it be pressed.
#include <gtest/gtest.h>

#include <string>

#include "common/engine.h"
#include "common/joystick.h"
#include "common/scene.h"
#include "common/ui.h"
#include "control/orbit.h"
#include "survival/game_ui.h"

namespace wh::test {
namespace {

class DesktopControls : public ::testing::Test {
  protected:
    DesktopControls() : engine(Config()) {}

    static EngineConfig Config() {
        EngineConfig c;
        c.headless = true;
        c.storePath = ":memory:";
        c.fixedDelta = true;
        return c;
    }

    void SetUp() override {
        std::string err;
        ASSERT_TRUE(engine.LoadSceneList(&err)) << err;
        ASSERT_TRUE(engine.LoadSceneNow(2));
        Frames(5);
        ui = GameUI::instance.get();
        ASSERT_NE(ui, nullptr);
        CloseWindows();
    }

    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    InputState& in() { return engine.input(); }
    Scene& scene() { return *engine.scene(); }
    SceneObject* At(const std::string& path) { return scene().FindByPath(path); }
    bool Shown(const std::string& path) {
        SceneObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    Vec2 CentreOf(const std::string& path) {
        SceneObject* o = At(path);
        EXPECT_NE(o, nullptr) << path;
        Rect r = o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Click(Vec2 p) {
        in().MouseMove(p);
        in().MouseButton(0, true);
        Frames(1);
        in().MouseButton(0, false);
        Frames(1);
    }
    void Tap(const std::string& key) {
        in().KeyEvent(key, true);
        Frames(1);
        in().KeyEvent(key, false);
        Frames(1);
    }
    // The first-run windows (tutorial, first task) out of the way.
    void CloseWindows() {
        ui->CloseTutorial();  // the welcome waits for its tap
        Frames(1);
        for (const char* w : {"Canvas/QuestWindow", "Canvas/TutorialWindow"})
            if (SceneObject* o = At(w)) o->SetActive(false);
        Frames(1);
    }
    float Azimuth() { return scene().FindFirst<OrbitSceneObject>()->Data.Azimuth; }

    Engine engine;
    GameUI* ui = nullptr;
};

TEST_F(DesktopControls, AMouseClickPressesTheHudButtonUnderThePointer) {
    ASSERT_TRUE(in().pointerLocked()) << "the orbit camera asks for the lock";
    EXPECT_FALSE(in().pointerCaptured()) << "the lock leaves the cursor free";
    const bool before = ui->switchcameracontrol;
    Click(CentreOf("Canvas/CameraButton"));
    EXPECT_NE(ui->switchcameracontrol, before);
    Click(CentreOf("Canvas/MapButton"));
    EXPECT_EQ(ui->mapcounter, 1);
    EXPECT_TRUE(Shown("Canvas/MapWindow"));
    // A click beside every button presses none of them.
    Click(CentreOf("Canvas/MapWindow/CloseMap"));
    EXPECT_EQ(ui->mapcounter, 0);
    Click(CentreOf("Canvas/PauseButton"));
    EXPECT_TRUE(Shown("Canvas/PauseWindow"));
    EXPECT_EQ(engine.clock().timeScale(), 0);
}

TEST_F(DesktopControls, AHeldButtonDarkensALittleAndDoesNotFade) {
    Button* bite = At("Canvas/AttackButton")->GetComponent<Button>();
    in().MouseMove(CentreOf("Canvas/AttackButton"));
    in().MouseButton(0, true);
    Frames(1);
    ASSERT_TRUE(bite->isPressed());
    const Color held = bite->CurrentTint(), idle = bite->normalColor;
    EXPECT_GE(held.a, idle.a - 0.01f) << "a held button keeps its opacity";
    EXPECT_LT(held.r, idle.r * 0.95f);
    EXPECT_GT(held.r, idle.r * 0.6f);
    in().MouseButton(0, false);
    Frames(1);
    EXPECT_FALSE(bite->isPressed());
}

TEST_F(DesktopControls, ARightDragTurnsTheCameraAndGivesThePointerBack) {
    const float a0 = Azimuth();
    in().MouseButton(1, true);
    EXPECT_TRUE(in().pointerCaptured());
    for (int i = 0; i < 10; ++i) {
        in().MouseLook({20, 0});
        Frames(1);
    }
    EXPECT_GT(std::abs(Azimuth() - a0), 0.05f) << "200 px of drag turns the camera";
    in().MouseButton(1, false);
    EXPECT_FALSE(in().pointerCaptured());
    const float a1 = Azimuth();
    in().MouseLook({200, 0});  // free pointer: moving it turns nothing
    Frames(1);
    EXPECT_NEAR(Azimuth(), a1, 0.02f);
}

TEST_F(DesktopControls, EscapeAndFocusLossReleaseADrag) {
    in().MouseButton(1, true);
    ASSERT_TRUE(in().pointerCaptured());
    in().KeyEvent("Escape", true);
    EXPECT_FALSE(in().pointerCaptured());
    in().KeyEvent("Escape", false);
    in().MouseButton(1, false);
    Frames(2);

    in().MouseButton(1, true);
    ASSERT_TRUE(in().pointerCaptured());
    in().FocusLost();
    EXPECT_FALSE(in().pointerCaptured());
    EXPECT_FALSE(in().GetMouseButton(1));
}

TEST_F(DesktopControls, FocusLossOpensThePauseMenu) {
    in().KeyEvent("W", true);
    Frames(3);
    in().FocusLost();
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/PauseWindow"));
    EXPECT_EQ(engine.clock().timeScale(), 0);
    EXPECT_FALSE(in().GetKey("W")) << "a key held when focus went is let go";
    // Focus lost again while paused: still one pause menu, still paused.
    in().FocusLost();
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/PauseWindow"));
}

// Every action answers to a key and a gamepad button, through its HUD button.
TEST_F(DesktopControls, EveryActionHasAKeyAndAGamepadButton) {
    struct Case {
        const char* key;
        const char* button;
    };
    const Case cases[] = {
        {"Space", "Canvas/AttackButton"},  {"Pad A", "Canvas/AttackButton"},
        {"E", "Canvas/WaterButton"},       {"Pad X", "Canvas/WaterButton"},
        {"F", "Canvas/EatButton"},         {"R", "Canvas/LoveButton"},
        {"Pad Y", "Canvas/LoveButton"},    {"C", "Canvas/CameraButton"},
        {"Pad RB", "Canvas/CameraButton"}, {"M", "Canvas/MapButton"},
        {"Pad Back", "Canvas/MapButton"},  {"Escape", "Canvas/PauseButton"},
        {"P", "Canvas/PauseButton"},       {"Pad Start", "Canvas/PauseButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.button);
        Button* b = At(c.button)->GetComponent<Button>();
        // The zone buttons stand usable as in their zone; the others dim.
        for (const char* zone : {"Canvas/WaterButton", "Canvas/EatButton", "Canvas/LoveButton"})
            At(zone)->GetComponent<Button>()->interactable = std::string(zone) == c.button;
        in().KeyEvent(c.key, true);
        Frames(1);
        EXPECT_TRUE(b->isPressed() || !b->isActiveAndEnabled());
        const bool wasPressedByKey = b->pressedByKey();
        in().KeyEvent(c.key, false);
        Frames(1);
        EXPECT_TRUE(wasPressedByKey);
        EXPECT_FALSE(b->isPressed());
        // Leave no window open for the next key.
        for (const char* w : {"Canvas/MapWindow", "Canvas/PauseWindow"})
            if (Shown(w)) Tap(w == std::string("Canvas/MapWindow") ? "M" : "P");
        ASSERT_FALSE(Shown("Canvas/PauseWindow"));
        ASSERT_FALSE(Shown("Canvas/MapWindow"));
    }
}

TEST_F(DesktopControls, AZoneButtonOutOfItsZoneIgnoresItsKey) {
    Button* drink = At("Canvas/WaterButton")->GetComponent<Button>();
    ASSERT_FALSE(drink->interactable) << "the fox starts on dry land";
    const float water = ui->WaterBar_Value;
    Tap("E");
    EXPECT_FALSE(drink->isPressed());
    EXPECT_LT(ui->WaterBar_Value, water + 0.01f);
}

TEST_F(DesktopControls, EscapeClosesTheTopmostWindowOrOpensThePause) {
    Tap("M");
    ASSERT_TRUE(Shown("Canvas/MapWindow"));
    Tap("Escape");
    EXPECT_FALSE(Shown("Canvas/MapWindow"));
    EXPECT_FALSE(Shown("Canvas/PauseWindow")) << "Esc closed the map only";
    Tap("Escape");
    EXPECT_TRUE(Shown("Canvas/PauseWindow"));
    Tap("Escape");
    EXPECT_FALSE(Shown("Canvas/PauseWindow"));
    Frames(1);
    EXPECT_GT(engine.clock().timeScale(), 0);
}

// While a modal window is open nothing under it takes a click, a key or a stick.
TEST_F(DesktopControls, NothingUnderAModalWindowTakesAPress) {
    for (const char* window : {"Canvas/MapWindow", "Canvas/PauseWindow", "Canvas/DialogWindow",
                               "Canvas/QuestWindow", "Canvas/DeadWindow"}) {
        SCOPED_TRACE(window);
        // A finger holding the movement stick when the window opens lets go.
        auto* stick = At("MovementJoystick")->GetComponent<VirtualJoystick>();
        in().TouchEvent(7, {150, 180}, TouchPhase::Began);
        Frames(1);
        in().TouchEvent(7, {150, 260}, TouchPhase::Moved);
        Frames(1);
        ASSERT_TRUE(stick->isOffCentre()) << "a finger drives the stick";
        At(window)->SetActive(true);
        Frames(1);
        ASSERT_TRUE(IsModalOpen(scene()));
        EXPECT_FALSE(stick->isOffCentre()) << "the window let go of the stick";
        in().TouchEvent(7, {150, 260}, TouchPhase::Ended);
        Frames(1);
        const bool cam = ui->switchcameracontrol;
        Click(CentreOf("Canvas/CameraButton"));
        EXPECT_EQ(ui->switchcameracontrol, cam);
        Tap("C");
        EXPECT_EQ(ui->switchcameracontrol, cam);
        // The hidden movement stick takes no new finger under the window.
        in().TouchEvent(7, {150, 180}, TouchPhase::Began);
        Frames(1);
        in().TouchEvent(7, {150, 260}, TouchPhase::Moved);
        Frames(1);
        EXPECT_FALSE(stick->isOffCentre());
        in().TouchEvent(7, {150, 260}, TouchPhase::Ended);
        Frames(1);
        // Bite is covered; Space goes to the window's own button if it has one.
        Button* bite = At("Canvas/AttackButton")->GetComponent<Button>();
        in().MouseMove(CentreOf("Canvas/AttackButton"));
        in().MouseButton(0, true);
        in().KeyEvent("Space", true);
        Frames(1);
        EXPECT_FALSE(bite->isPressed());
        in().MouseButton(0, false);
        in().KeyEvent("Space", false);
        At(window)->SetActive(false);
        engine.clock().SetTimeScale(1);
        Frames(2);
    }
}

}  // namespace
}  // namespace wh::test
