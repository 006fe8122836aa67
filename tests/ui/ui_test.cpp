// Headless tests of the retained UI (layout, button presses by touch and by
// the input script), the touch list the input script feeds, and the GUI
// pass's state and clicks without a window.
#include "common/ui.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/ads.h"
#include "common/engine.h"
#include "common/gui.h"
#include "common/log.h"
#include "common/scene.h"
#include "engine/core/runner.h"
#include "engine/gui/gui_module.h"

namespace wh::test {
namespace {

// Counts the operations a button binds to.
class PressCounter : public Component {
    // The macro declares Describe(), which has no declaration of its own in the class, so the
    // definition further down must stay even if there is nothing to list.
    WH_COMPONENT(PressCounter, Component)
  public:
    // The three counts only go up, so a test can prove that an operation fired once and was not
    // repeated on later frames.
    int presses = 0, releases = 0, clicks = 0;
    void Press() { ++presses; }
    void Release() { ++releases; }
    void Click() { ++clicks; }
};
// Registers the component under its class name, the string MakeButton() puts in
// OpBinding::component. Rename the class and that string has to change with it.
WH_REGISTER_COMPONENT(PressCounter);
void PressCounter::Describe(ClassBuilder& d) {
    // The operation names are what a binding's op refers to: MakeButton() binds "Press", "Release"
    // and "Click" by these strings, not by the C++ methods, so a spelling that differs between the
    // two places is not caught when compiling.
    d.Field("presses", &PressCounter::presses)
        .Op("Press", &PressCounter::Press)
        .Op("Release", &PressCounter::Release)
        .Op("Click", &PressCounter::Click);
}

// Fixture with an engine, one scene and an empty canvas. The engine is not started here: a test
// first builds its objects, calls engine_.Start() if it needs frames, then feeds input and calls
// Frame(). The pure layout tests never start it.
class UiTest : public ::testing::Test {
  protected:
    UiTest() : engine_(Config()) {
        scene_ = &engine_.NewScene("Ui");
        canvas_ = scene_->CreateObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    // At 1280 x 720 with one pixel a point the canvas scale is 1, so the tests can use reference
    // pixels and screen pixels as the same numbers: the screen centre is (640, 360).
    static EngineConfig Config() {
        EngineConfig c;
        c.width = 1280;
        c.height = 720;
        return c;
    }
    // A button at the centre of the screen, 200 x 100 reference pixels, whose
    // bindings call the counter.
    Button* MakeButton() {
        // The counter sits on an object of its own outside the canvas, so the bindings have to
        // reach another object. counter_ is set only here; a test that reads it must call
        // MakeButton() first.
        counter_ = scene_->CreateObject("Counter")->AddComponent<PressCounter>();
        SceneObject* o = scene_->CreateObject("Drink", canvas_);
        // At scale 1 this covers x 540 to 740 and y 310 to 410. The touch positions in the button
        // tests are chosen against these edges.
        o->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        o->AddComponent<Image>();
        Button* b = o->AddComponent<Button>();
        // Builds the one-entry list an event takes: the target object, the component's registered
        // name and the operation's name.
        auto bind = [&](const char* op) {
            OpBinding ob;
            ob.target = counter_->gameObject();
            ob.component = "PressCounter";
            ob.op = op;
            return std::vector<OpBinding>{ob};
        };
        b->onPress = bind("Press");
        b->onRelease = bind("Release");
        b->onClick = bind("Click");
        return b;
    }
    // Runs one step of 0.02 seconds. Input set before the call is what the buttons act on during
    // it, so checks on presses come after it.
    void Frame() { engine_.Frame(0.02f); }

    Engine engine_;
    // This pointer and the two below refer to objects made through the engine; the fixture never
    // deletes them.
    Scene* scene_;
    SceneObject* canvas_;
    PressCounter* counter_ = nullptr;
};

// Expected places are computed by hand at three scales. At 1280 x 720 the panel ends at x 1270 and
// y 700 and starts at x 1170; the bar inside it starts at 1175 and is 90 x 40. The last check has
// a width ratio of 2 and a height ratio of 1, which must blend to the square root of 2; a plain
// average would give 1.5.
TEST_F(UiTest, RectTransformsFollowAnchorsPivotsAndTheCanvasScale) {
    SceneObject* panel = scene_->CreateObject("Panel", canvas_);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};  // top-right corner
    rt->pivot = {1, 1};
    rt->anchoredPosition = {-10, -20};
    rt->sizeDelta = {100, 50};
    SceneObject* bar = scene_->CreateObject("Bar", panel);
    auto* bt = bar->AddComponent<RectTransform>();
    bt->anchorMin = {0, 0};  // stretched over the panel, 5 px inset
    bt->anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the size of the anchored span instead of being
    // the size: 100 - 10 = 90 wide and 50 - 10 = 40 high, split evenly over both sides.
    bt->sizeDelta = {-10, -10};
    struct Case {
        Vec2 screen;
        float scale;
    };
    // 640x360 would be half the reference: a reference pixel stays at its
    // smallest size in points instead.
    for (Case c : {Case{{1280, 720}, 1}, Case{{2560, 1440}, 2}, Case{{640, 360}, Canvas::kMinPoints}}) {
        Rect r = rt->ScreenRect(c.screen);
        // Screen y grows upwards, so the panel's offset of -20 from the top edge lowers its yMax.
        EXPECT_FLOAT_EQ(r.xMax(), c.screen.x - 10 * c.scale) << c.screen;
        EXPECT_FLOAT_EQ(r.yMax(), c.screen.y - 20 * c.scale);
        EXPECT_FLOAT_EQ(r.width, 100 * c.scale);
        Rect b = bt->ScreenRect(c.screen);
        EXPECT_FLOAT_EQ(b.x, r.x + 5 * c.scale);
        EXPECT_FLOAT_EQ(b.width, 90 * c.scale);
        EXPECT_FLOAT_EQ(b.height, 40 * c.scale);
    }
    // A wider screen than the reference blends width and height ratios.
    EXPECT_NEAR(canvas_->GetComponent<Canvas>()->ScaleFactor({2560, 720}), std::sqrt(2.0f), 1e-5f);
}

TEST_F(UiTest, TheCanvasSizesByPointsAndKeepsClearOfTheInsets) {
    Canvas* canvas = canvas_->GetComponent<Canvas>();
    // With 1 the height alone decides the scale: 3840 x 2160 gives 2160 / 720 = 3, whatever the
    // width.
    canvas->matchWidthOrHeight = 1;
    // Pixels per reference pixel: the same layout in points on a dense phone
    // screen as on a desktop; small screens stop at the smallest size.
    struct Case {
        Vec2 screen;
        float pixelRatio, scale;
    };
    // The expected scale is the larger of height / 720 and pixelRatio * kMinPoints. For 2532 x
    // 1170 at 3 the height alone would give 1.625, so the minimum wins. A pixel ratio of 0 counts
    // as 1, as the last case shows.
    for (Case c : {Case{{1280, 720}, 1, 1}, Case{{2560, 1440}, 2, 2}, Case{{3840, 2160}, 1, 3},
                   Case{{2532, 1170}, 3, 3 * Canvas::kMinPoints},
                   Case{{1334, 750}, 2, 2 * Canvas::kMinPoints}, Case{{844, 390}, 0, Canvas::kMinPoints}}) {
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(c.screen, c.pixelRatio), c.scale)
            << c.screen << " at " << c.pixelRatio;
        // A separate InputState keeps these sizes out of the engine's own input. HudUnit() must
        // give the same scale as the canvas, or things sized by one would not match things sized
        // by the other.
        InputState in;
        in.SetScreenSize(c.screen);
        in.SetPixelRatio(c.pixelRatio);
        EXPECT_FLOAT_EQ(HudUnit(in), c.scale) << c.screen;
    }

    // An iPhone held sideways, notch on the left: 844x390 points at 3 pixels
    // a point, 47 points taken on each side and 21 at the bottom.
    InputState& in = engine_.input();
    const Vec2 screen{2532, 1170};
    in.SetScreenSize(screen);
    in.SetPixelRatio(3);
    // The insets are in pixels, not points: 47 * 3 = 141 at the left and right, 21 * 3 = 63 at the
    // bottom, and 0 at the top.
    in.SetSafeInsets({141, 141, 63, 0});
    // Screen pixels for one reference pixel on this phone, where the minimum size applies.
    const float s = 3 * Canvas::kMinPoints;
    SceneObject* pause = scene_->CreateObject("Pause", canvas_);
    auto* prt = pause->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = prt->pivot = {1, 1};
    prt->anchoredPosition = {-16, -14};
    prt->sizeDelta = {84, 84};
    pause->AddComponent<Image>();
    Button* button = pause->AddComponent<Button>();
    SceneObject* label = scene_->CreateObject("Label", pause);
    auto* lrt = label->AddComponent<RectTransform>();
    // Stretched over its parent with no inset, so the label should have exactly the button's
    // rectangle. If the safe insets were taken off again for children, it would come out shifted
    // or narrower.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    SceneObject* backdrop = scene_->CreateObject("Backdrop", canvas_);
    auto* brt = backdrop->AddComponent<RectTransform>();
    brt->anchorMin = {0, 0};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, 0};

    const Rect r = prt->ScreenRect();
    // The right inset comes off in pixels, unscaled, while the button's own 16 reference pixels
    // are multiplied by the scale. The top inset is 0, so only the 14 count there.
    EXPECT_FLOAT_EQ(r.xMax(), screen.x - 141 - 16 * s);
    EXPECT_FLOAT_EQ(r.yMax(), screen.y - 14 * s);
    EXPECT_FLOAT_EQ(r.width, 84 * s);
    // Its children lie in it (the insets apply once), and a backdrop
    // stretched over the canvas still covers the notch.
    const Rect l = lrt->ScreenRect();
    EXPECT_FLOAT_EQ(l.x, r.x);
    EXPECT_FLOAT_EQ(l.width, r.width);
    const Rect b = brt->ScreenRect();
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.width, screen.x);
    EXPECT_FLOAT_EQ(b.height, screen.y);

    // Touches find the button where it is drawn, not where it would be
    // without the insets.
    engine_.Start();
    backdrop->SetActive(false);
    // Without the insets the button would lie 141 pixels further right, so a point 60 pixels past
    // its real edge would hit it. A hit test that ignored the insets would therefore press it
    // here.
    const Vec2 unsafe{r.xMax() + 60, r.y + r.height / 2};  // where it would lie without the insets
    in.TouchEvent(1, unsafe, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(button->isPressed());
    // The first finger is lifted before the second comes down, so the press checked below can only
    // be due to touch 2.
    in.TouchEvent(1, unsafe, TouchPhase::Ended);
    Frame();
    in.TouchEvent(2, {r.x + r.width / 2, r.y + r.height / 2}, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(button->isPressed());
}

// CompactLayout holds a second set of anchors, position and size that stand in for the
// RectTransform's while the canvas is small. The RectTransform's own values are not lost, which
// the last check relies on.
TEST_F(UiTest, ACompactLayoutTakesOverOnASmallCanvasOnly) {
    Canvas* canvas = canvas_->GetComponent<Canvas>();
    canvas->matchWidthOrHeight = 1;
    SceneObject* o = scene_->CreateObject("Quest", canvas_);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-16, -110};
    rt->sizeDelta = {404, 80};
    CompactLayout* c = o->AddComponent<CompactLayout>();
    // The limits are in canvas units, screen size divided by scale, and passing under one of them
    // is enough. A 1024 x 768 window has scale 768 / 720 = 1.067 and a canvas of 960 x 720:
    // compact by its width, though 720 is over maxHeight.
    c->maxWidth = 1200;
    c->maxHeight = 640;
    c->anchorMin = c->anchorMax = c->pivot = {1, 1};
    c->anchoredPosition = {-16, -214};
    c->sizeDelta = {300, 80};
    InputState& in = engine_.input();
    struct Case {
        const char* what;
        Vec2 screen;
        float pixelRatio;
        bool compact;
    };
    for (Case k :
         {Case{"a desktop at 1280x720", {1280, 720}, 1, false}, Case{"a big desktop", {2560, 1440}, 1, false},
          Case{"a desktop window 1024x768: a narrow canvas", {1024, 768}, 1, true},
          Case{"a phone, 844x390 points at 3 pixels a point", {2532, 1170}, 3, true},
          Case{"a retina desktop, 1280x720 points", {2560, 1440}, 2, false}}) {
        // The engine's input gets the same size and pixel ratio as the explicit call below,
        // because ScreenRect() without arguments works from the live input.
        in.SetScreenSize(k.screen);
        in.SetPixelRatio(k.pixelRatio);
        float scale = 1;
        // The last argument is an output: it receives the scale used, so the expected values need
        // not repeat that rule. The empty insets leave the whole screen usable.
        const Rect r = rt->ScreenRect(k.screen, k.pixelRatio, {}, &scale);
        // For the 1024 x 768 window this is 300 * 1.067 = 320 pixels wide, and the top edge below
        // is 768 - 214 * 1.067, about 539.7.
        EXPECT_FLOAT_EQ(r.width, (k.compact ? 300 : 404) * scale) << k.what;
        EXPECT_FLOAT_EQ(r.yMax(), k.screen.y - (k.compact ? 214 : 110) * scale) << k.what;
        // rect() and the live ScreenRect() agree with it.
        EXPECT_FLOAT_EQ(rt->rect().width * scale, r.width) << k.what;
        EXPECT_FLOAT_EQ(rt->ScreenRect().width, r.width) << k.what;
    }
    // Switched off, the RectTransform's own place holds on a phone too.
    in.SetScreenSize({2532, 1170});
    in.SetPixelRatio(3);
    c->SetEnabled(false);
    EXPECT_FLOAT_EQ(rt->ScreenRect().width, 404 * 3 * Canvas::kMinPoints);
}

TEST_F(UiTest, PromptsNameTheHandsLastUsed) {
    SceneObject* o = scene_->CreateObject("Hint", canvas_);
    o->AddComponent<RectTransform>();
    Text* text = o->AddComponent<Text>();
    InputPrompt* prompt = o->AddComponent<InputPrompt>();
    prompt->touch = "TAP HERE TO PLAY";
    prompt->keys = "PRESS ENTER TO PLAY";
    prompt->pad = "";  // falls back to the keys' words
    engine_.Start();
    InputState& in = engine_.input();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shows;
    };
    // The steps alternate between touch and other devices so that each change has to show. A mouse
    // click counts with the keys, and the gamepad step shows the keys' words because pad is still
    // empty.
    const Step steps[] = {
        {"a finger on the screen",
         [&] {
             in.TouchEvent(3, {10, 10}, TouchPhase::Began);
         },
         "TAP HERE TO PLAY"},
        {"a key", [&] { in.KeyEvent("Return", true); }, "PRESS ENTER TO PLAY"},
        {"a finger again",
         [&] {
             in.TouchEvent(4, {10, 10}, TouchPhase::Began);
         },
         "TAP HERE TO PLAY"},
        {"a mouse click", [&] { in.MouseButton(0, true); }, "PRESS ENTER TO PLAY"},
        {"a gamepad button", [&] { in.KeyEvent("Pad A", true); }, "PRESS ENTER TO PLAY"},
    };
    for (const Step& st : steps) {
        // The frame has to follow the input, since the running prompt changes its text during a
        // frame.
        st.act();
        Frame();
        EXPECT_EQ(text->text, st.shows) << st.what;
        // Drops the finger, key or mouse button still held, so the next step is judged by its own
        // input alone.
        in.ClearAll();
    }
    // A gamepad's stick counts as the gamepad; words for it, once it has some.
    prompt->pad = "PRESS A TO PLAY";
    // No button is involved: pushing the stick to 0.8 has to be enough to make the gamepad the
    // last device.
    in.SetGamepad({0.8f, 0}, {});
    Frame();
    EXPECT_EQ(in.lastDevice(), InputDevice::Pad);
    EXPECT_EQ(text->text, "PRESS A TO PLAY");
    // A prompt shown later starts with the right words at once.
    o->SetActive(false);
    // The touch arrives while the hint is inactive. No frame runs between SetActive(true) and the
    // check, so the prompt must pick its words on being activated, or it would show the gamepad's
    // for a moment.
    in.TouchEvent(5, {10, 10}, TouchPhase::Began);
    Frame();
    o->SetActive(true);
    EXPECT_EQ(text->text, "TAP HERE TO PLAY");
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndFillsInProportion) {
    SceneObject* o = scene_->CreateObject("Water", canvas_);
    o->AddComponent<RectTransform>()->sizeDelta = {300, 20};
    Slider* s = o->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 2;
    s->SetValue(1);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
    // The fill is the normalized share of the slider's own width: 0.5 * 300 = 150 at scale 1.
    EXPECT_FLOAT_EQ(s->FillScreenRect().width, 150);
    // Out-of-range values are clamped, not refused: 5 becomes the maximum 2, and -1 becomes the
    // minimum 0.
    s->SetValue(5);
    EXPECT_FLOAT_EQ(s->value(), 2);
    s->SetValue(-1);
    EXPECT_FLOAT_EQ(s->value(), 0);
    s->minValue = s->maxValue = 1;  // degenerate: no division by zero
    s->SetValue(1);
    // An empty range has no proportion to compute, so the result is fixed at 0 and the bar is
    // empty.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0);
}

TEST_F(UiTest, ButtonPressAndReleaseFireOnceForATouch) {
    MakeButton();
    engine_.Start();
    InputState& in = engine_.input();
    in.TouchEvent(1, {640, 360}, TouchPhase::Began);
    Frame();
    EXPECT_EQ(counter_->presses, 1);
    EXPECT_EQ(counter_->releases, 0);
    // A move of 10 pixels each way stays inside the button, so it must neither press again nor
    // release.
    in.TouchEvent(1, {650, 370}, TouchPhase::Moved);
    Frame();
    Frame();  // stationary
    EXPECT_EQ(counter_->presses, 1);
    in.TouchEvent(1, {650, 370}, TouchPhase::Ended);
    // The first frame delivers the release and click; the second shows that an ended touch does
    // not fire them again.
    Frame();
    Frame();
    EXPECT_EQ(counter_->presses, 1);
    EXPECT_EQ(counter_->releases, 1);
    EXPECT_EQ(counter_->clicks, 1);
    // The components still see every touch, the one on the button included.
    in.TouchEvent(2, {640, 360}, TouchPhase::Began);
    in.TouchEvent(3, {10, 10}, TouchPhase::Began);
    Frame();
    // Buttons look at touches without taking them out of the list, so game code reading the list
    // has to expect the ones on buttons too.
    EXPECT_EQ(in.touchCount(), 2);
}

TEST_F(UiTest, ReleaseOutsideIsAReleaseButNoClick) {
    MakeButton();
    engine_.Start();
    InputState& in = engine_.input();
    in.TouchEvent(4, {640, 360}, TouchPhase::Began);
    Frame();
    // The button keeps following the touch that began on it even when it slides off. The release
    // is still owed, so a control held down through Press cannot get stuck; only the click depends
    // on where the finger lifts.
    in.TouchEvent(4, {100, 100}, TouchPhase::Moved);
    Frame();
    in.TouchEvent(4, {100, 100}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(counter_->presses, 1);
    EXPECT_EQ(counter_->releases, 1);
    EXPECT_EQ(counter_->clicks, 0);
    // A touch that begins off the button does nothing.
    in.TouchEvent(5, {100, 100}, TouchPhase::Began);
    Frame();
    EXPECT_EQ(counter_->presses, 1);
}

TEST_F(UiTest, NotInteractableButtonFiresNothingAndLooksDimmed) {
    Button* b = MakeButton();
    b->interactable = false;
    engine_.Start();
    InputState& in = engine_.input();
    in.TouchEvent(1, {640, 360}, TouchPhase::Began);
    Frame();
    in.TouchEvent(1, {640, 360}, TouchPhase::Ended);
    Frame();
    // The same press by path, the way an input script makes it. It does not go through hit
    // testing, so the interactable check has to hold on this route as well.
    in.QueueButton("Canvas/Drink", true);
    Frame();
    in.QueueButton("Canvas/Drink", false);
    Frame();
    // Counts never go down, so a sum of 0 means that none of the three fired.
    EXPECT_EQ(counter_->presses + counter_->releases + counter_->clicks, 0);
    EXPECT_EQ(b->CurrentTint(), b->disabledColor);
    // A press made while usable still ends with its release.
    b->interactable = true;
    in.QueueButton("Canvas/Drink", true);
    Frame();
    // Turned off between press and release on purpose: whatever Press began must still be ended by
    // Release.
    b->interactable = false;
    in.QueueButton("Canvas/Drink", false);
    Frame();
    EXPECT_EQ(counter_->presses, 1);
    EXPECT_EQ(counter_->releases, 1);
}

// The repeated press in frame 2 and the repeated release in frame 4 must change nothing: the
// button reacts to a change of state, not to each event.
TEST_F(UiTest, InputScriptPressesAButtonByPathOnce) {
    MakeButton();
    engine_.Start();
    InputScript script;
    std::string err;
    ASSERT_TRUE(script.Parse(Json::parse(R"({"events": [
        {"frame": 1, "press": "Canvas/Drink"},
        {"frame": 2, "press": "Canvas/Drink"},
        {"frame": 3, "release": "Canvas/Drink"},
        {"frame": 4, "release": "Canvas/Drink"}]})"),
                             err))
        << err;
    for (int f = 1; f <= 5; ++f) {
        // Feed comes before the frame, so that the frame sees the events scripted for its number.
        // Frame 5 has no event and shows that nothing fires late.
        script.Feed(f, engine_.input());
        Frame();
    }
    EXPECT_EQ(counter_->presses, 1);
    EXPECT_EQ(counter_->releases, 1);
}

// The phase is read between Feed() and Frame(), as the components of that frame would find it.
// Frame 3 has no event, so the held finger turns stationary by itself. An ended or cancelled touch
// stays findable for its own frame, and by frame 6 touch 7 is gone.
TEST_F(UiTest, InputScriptTouchesGoThroughTheirPhases) {
    engine_.Start();
    InputScript script;
    std::string err;
    ASSERT_TRUE(script.Parse(Json::parse(R"({"events": [
        {"frame": 1, "touch": {"id": 7, "x": 100, "y": 50, "phase": "began"}},
        {"frame": 2, "touch": {"id": 7, "x": 120, "y": 60, "phase": "moved"}},
        {"frame": 4, "touch": {"id": 7, "x": 120, "y": 60, "phase": "ended"}},
        {"frame": 5, "touch": {"id": 8, "x": 1, "y": 2, "phase": "cancelled"}}]})"),
                             err))
        << err;
    std::vector<std::string> seen;
    auto name = [](TouchPhase p) {
        // Indexed by the enum's value, so the names must stay in the order of TouchPhase.
        const char* n[] = {"began", "moved", "stationary", "ended", "cancelled"};
        return std::string(n[static_cast<int>(p)]);
    };
    for (int f = 1; f <= 6; ++f) {
        script.Feed(f, engine_.input());
        // Frame 5 follows touch 8, which is cancelled without ever having begun and must still be
        // reported.
        const Touch* t = engine_.input().FindTouch(f == 5 ? 8 : 7);
        seen.push_back(t ? name(t->phase) : "none");
        if (f == 2) {
            // The movement since the last position: 120 - 100 and 60 - 50.
            EXPECT_EQ(t->deltaPosition, Vec2(20, 10));
        }
        Frame();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "stationary", "ended", "cancelled", "none"}));
}

// ---- the GUI pass headless ---------------------------------------------------------

class GuiProbe : public Component {
    WH_COMPONENT(GuiProbe, Component)
  public:
    // GUI coordinates start at the top left with y downwards. On a screen 720 high this button
    // covers y 590 to 620 in touch coordinates, which is why the tests touch at 610 and 612.
    Rect button{100, 100, 150, 30};
    int clicks = 0;
    Vec2 size;
    // Extra drawing a test can plug in. It runs after the button, so its commands come later in
    // the pass and its state changes do not affect the button.
    std::function<void()> draw;
    void OnGUI() override {
        // Measured inside the pass with the skin in use there, then kept for the test to compare
        // after the frame.
        size = Gui::CalcSize("Enter - Cave", Gui::skin().label);
        if (Gui::Button(button, "Enter - Cave")) ++clicks;
        if (draw) draw();
    }
};
WH_REGISTER_COMPONENT(GuiProbe);
// Nothing to set from scene data or to bind to, but the definition is still needed.
void GuiProbe::Describe(ClassBuilder&) {}

TEST_F(UiTest, GuiButtonClicksOnceWhenATouchGoesDownAndUpInside) {
    auto* probe = scene_->CreateObject("Probe")->AddComponent<GuiProbe>();
    engine_.Start();
    InputState& in = engine_.input();
    // GUI (120, 110) is screen (120, 720 - 110).
    in.TouchEvent(1, {120, 610}, TouchPhase::Began);
    Frame();
    EXPECT_EQ(probe->clicks, 0);
    // The finger has moved a little but lifts inside the same button, which still makes a click.
    // The count rises on the way up, not on the way down.
    in.TouchEvent(1, {130, 612}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(probe->clicks, 1);
    Frame();
    EXPECT_EQ(probe->clicks, 1);
    // Down outside, up inside: no click.
    in.TouchEvent(2, {10, 10}, TouchPhase::Began);
    Frame();
    in.TouchEvent(2, {120, 610}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(probe->clicks, 1);
    // Text sizes are measured headless too, and grow with the font size.
    EXPECT_GT(probe->size.x, 40);
    GuiStyle big;
    big.fontSize = 28;
    // Compares the label style's width with the same text at size 28; a measure that ignored the
    // font size would fail.
    EXPECT_GT(Gui::CalcSize("Enter - Cave", big).x, probe->size.x * 1.5f);
    // Two lines at size 28 make 56, so a line is exactly as high as its font size.
    EXPECT_FLOAT_EQ(Gui::CalcSize("a\nb", big).y, 56);
}

// The draw hook issues the depth 1 texture first and the rotated one at depth 0 second. After
// sorting, the button and the rotated texture come first, in the order they were drawn, and the
// depth 1 texture last. That is why the rotated one is pass[1]; its alpha of 0.5 shows that the
// colour outlives a change of depth.
TEST_F(UiTest, GuiStatePersistsThroughAPassAndSortsByDepth) {
    auto* probe = scene_->CreateObject("Probe")->AddComponent<GuiProbe>();
    probe->draw = [] {
        Gui::SetColor({1, 1, 1, 0.5f});
        Gui::SetDepth(1);
        Gui::DrawTexture({0, 0, 10, 10}, "white");
        Gui::SetDepth(0);
        Gui::RotateAroundPivot(90, {50, 50});
        Gui::DrawTexture({60, 50, 10, 10}, "white");
    };
    engine_.Start();
    Frame();
    // A reference to the module's own list, so everything is read from it before the next frame
    // runs.
    const auto& pass = engine_.module<GuiModule>()->lastPass();
    ASSERT_EQ(pass.size(), 3u);
    EXPECT_EQ(pass.back().depth, 1);  // depth 1 is drawn last, above depth 0
    EXPECT_EQ(pass[1].tint.a, 0.5f);
    // Rotating (60, 50) by 90 degrees about (50, 50) turns it clockwise on
    // the screen, to (50, 60).
    Vec2 p = pass[1].matrix.Apply({60, 50});
    // The offset from the pivot is (10, 0) and turns into (0, 10). With y downwards that is a
    // clockwise quarter turn.
    EXPECT_NEAR(p.x, 50, 1e-4f);
    EXPECT_NEAR(p.y, 60, 1e-4f);
    // The next pass starts from a clean state.
    probe->draw = nullptr;
    Frame();
    // Colour and matrix were left changed by the earlier pass; without a reset, one component's
    // tint or rotation would leak into the next frame's drawing.
    EXPECT_EQ(Gui::color(), Color::White());
    EXPECT_TRUE(Gui::matrix().IsIdentity());
}

TEST_F(UiTest, SkinsLoadFromSceneDataAndBadOnesAreErrors) {
    // A minimal load context that only collects error messages. The skins read here refer to no
    // scene objects or templates, so those calls can do nothing.
    class Ctx : public LoadContext {
      public:
        void Error(const std::string& m) override { errors.push_back(m); }
        void DeferRef(const std::string&, std::function<bool(SceneObject*)>, const std::string&) override {}
        SceneObject* Template(const std::string&) override { return nullptr; }
        Engine* engine() override { return nullptr; }
        const std::string& contentDir() override { return dir; }
        std::vector<std::string> errors;
        std::string dir;
    } ctx;
    GuiSkinRef skin;
    ASSERT_TRUE(FieldTraits<GuiSkinRef>::Read(
        Json::parse(R"({"label": {"fontSize": 22, "textColor": [1, 0, 0, 1], "alignment": "MiddleCenter"}})"),
        skin, ctx));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->label.fontSize, 22);
    EXPECT_EQ(skin->label.alignment, TextAnchor::MiddleCenter);
    // A misspelt key is an error and not silently skipped, so a typing mistake in scene data is
    // noticed.
    EXPECT_FALSE(FieldTraits<GuiSkinRef>::Read(Json::parse(R"({"lable": {}})"), skin, ctx));
    EXPECT_FALSE(FieldTraits<GuiSkinRef>::Read(Json::parse(R"({"label": {"fontSize": "big"}})"), skin, ctx));
    // One message for each of the two bad skins; the good one before them added none.
    EXPECT_EQ(ctx.errors.size(), 2u);
    // Null is a valid value meaning no skin: the read succeeds and empties the reference, which
    // held the skin loaded above.
    EXPECT_TRUE(FieldTraits<GuiSkinRef>::Read(Json(nullptr), skin, ctx));
    EXPECT_FALSE(skin);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

TEST(AdvertCardGui, DrawnAboveEverythingWhileVisible) {
    Engine engine;
    engine.NewScene("Ads");
    engine.Start();
    // A frame before the card is shown gives the baseline: an otherwise empty scene issues no GUI
    // commands, so whatever appears later belongs to the card.
    engine.Frame(0.02f);
    auto* gm = engine.module<GuiModule>();
    EXPECT_TRUE(gm->lastPass().empty());
    Adverts::Show(engine);
    engine.Frame(0.02f);
    ASSERT_FALSE(gm->lastPass().empty());
    bool title = false;
    for (const GuiCommand& c : gm->lastPass()) {
        // Higher depths are drawn later, so starting at 1 << 20 (1048576) keeps the card above GUI
        // code that uses small depths. Each of its commands has to meet this, or part of the card
        // could be covered.
        EXPECT_GE(c.depth, 1 << 20);
        title = title || c.name == Adverts::Card(engine).title;
    }
    EXPECT_TRUE(title);
    Adverts::Close(engine);
    // Closing takes effect in the drawing of the next frame, so the list is checked only after it.
    engine.Frame(0.02f);
    EXPECT_TRUE(gm->lastPass().empty());
}

}  // namespace
}  // namespace wh::test
