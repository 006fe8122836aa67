// The frame-rate display: nothing in the first window, then one text per
// one-second window of real time (paused or not), its format, its removal
// when disabled, and the F3 switch.
#include "overlays/show_fps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/gui.h"
#include "overlays/overlay_fixture.h"

namespace wh::test {
namespace {

class ShowFpsTest : public OverlayTest {
  protected:
    ShowFps* fps = nullptr;
    void Build() {
        SceneObject* o = scene().CreateObject("Fps");
        fps = o->AddComponent<ShowFps>();
        o->AddComponent<FpsToggle>();
        engine.Start();
    }
    SceneObject* Display() { return scene().FindByName("FPS Display"); }
};

TEST_F(ShowFpsTest, TheTextGivesTheFrameTimeAndRate) {
    struct Case {
        float fps;
        const char* text;
    };
    const Case cases[] = {
        {60, "16.7ms 60.00FPS"}, {120.0f / 2.0f, "16.7ms 60.00FPS"}, {30.5f, "32.8ms 30.50FPS"}};
    for (const Case& c : cases) EXPECT_EQ(ShowFps::FormatText(c.fps), c.text);
    // A rate of 0 gives a huge frame time, not a division by zero.
    const std::string stalled = ShowFps::FormatText(0);
    EXPECT_EQ(stalled.substr(stalled.size() - 10), "ms 0.00FPS");
    EXPECT_EQ(stalled.substr(0, 9), "100000002");
}

TEST_F(ShowFpsTest, MeasuresOneSecondWindowsOfRealTimeEvenWhenPaused) {
    Build();
    engine.clock().SetTimeScale(0);  // the pause menu is open
    // The window starts at the first frame's real time (0.03 s) and ends in
    // the first frame past 1.03 s: the 35th, having counted 35 frames.
    Frame(0.03f);
    const double start = fps->lastInterval;
    for (int i = 2; i <= 34; ++i) Frame(0.03f);
    EXPECT_EQ(Display(), nullptr) << "nothing shown during the first window";
    Frame(0.03f);
    ASSERT_NE(Display(), nullptr);
    EXPECT_EQ(fps->frames, 0);
    EXPECT_NEAR(fps->lastInterval, start + 1.02, 1e-4);
    GuiText* text = Display()->GetComponent<GuiText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "29.1ms 34.31FPS");  // 35 frames in 1.02 s
    EXPECT_FLOAT_EQ(text->pixelOffset.x, 5);
    EXPECT_FLOAT_EQ(text->pixelOffset.y, 55);

    // Slower frames: 17 of 0.06 s end the next window.
    for (int i = 0; i < 16; ++i) Frame(0.06f);
    EXPECT_EQ(text->text, "29.1ms 34.31FPS") << "one text per window";
    Frame(0.06f);
    EXPECT_EQ(text->text, "60.0ms 16.67FPS");
}

// A replay or the bot in a window gives every frame the fixed step (0.02 s,
// which would always read 50 FPS); the display shows what the wall clock
// measured instead, and the game's own clocks still count the fixed step.
TEST_F(ShowFpsTest, AFixedStepRunShowsTheMeasuredFrameTime) {
    Build();
    const double realBefore = engine.clock().realtime();
    for (int i = 0; i < 240; ++i) engine.Frame(0.02f, 0.005);  // 200 measured frames a second
    ASSERT_NE(Display(), nullptr);
    // 202 frames in the 1.005 s of the first window (it counts the frame
    // that opened it): about 201 FPS, where the fixed step would read 50.
    const std::string text = Display()->GetComponent<GuiText>()->text;
    EXPECT_EQ(text.substr(0, 6), "5.0ms ") << text;
    EXPECT_NEAR(std::stod(text.substr(6)), 201, 0.1) << text;
    EXPECT_NEAR(engine.clock().realtime() - realBefore, 240 * 0.02, 1e-4);
    EXPECT_NEAR(engine.clock().time(), 240 * 0.02, 1e-4);
    // A broken measurement counts as the frame's own time.
    const double wall = engine.clock().wallTime();
    engine.Frame(0.02f, -1);
    engine.Frame(0.02f, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(engine.clock().wallTime() - wall, 0.04, 1e-6);
}

TEST_F(ShowFpsTest, DisablingRemovesTheDisplayAndF3SwitchesIt) {
    Build();
    for (int i = 0; i < 60; ++i) Frame(0.02f);
    ASSERT_NE(Display(), nullptr);

    engine.input().KeyEvent("F3", true);
    Frame(0.02f);
    engine.input().KeyEvent("F3", false);
    Frame(0.02f);
    EXPECT_FALSE(fps->enabled());
    EXPECT_EQ(Display(), nullptr) << "removed when switched off";
    EXPECT_EQ(fps->gui.get(), nullptr);

    fps->object().GetComponent<FpsToggle>()->Toggle();  // the pause menu's button
    EXPECT_TRUE(fps->enabled());
    for (int i = 0; i < 30; ++i) Frame(0.02f);
    EXPECT_EQ(Display(), nullptr) << "back only at the end of the next window";
    for (int i = 0; i < 30; ++i) Frame(0.02f);
    EXPECT_NE(Display(), nullptr);
}

}  // namespace
}  // namespace wh::test
