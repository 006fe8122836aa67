// Touch areas: which fingers press an area (edges, outside, phases, several
// fingers), where it is pressed, and the direction of a drag from the anchor.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/input.h"
#include "control/touch_screen_val.h"
#include "engine/core/frame_loop.h"

namespace wh {
namespace {

struct Finger {
    Vec2 pos;
    TouchPhase phase;
};

// An input state with exactly these fingers, in this order, on a 1280 x 720
// screen: they go down in one frame and take their phases in the next.
void Put(InputState& in, const std::vector<Finger>& fingers) {
    in.ClearAll();
    in.SetScreenSize({1280, 720});
    for (size_t i = 0; i < fingers.size(); ++i)
        in.TouchEvent(static_cast<int>(i) + 1, fingers[i].pos, TouchPhase::Began);
    FrameLoop::NextInputFrame(in);
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingers[i].phase != TouchPhase::Stationary)
            in.TouchEvent(static_cast<int>(i) + 1, fingers[i].pos, fingers[i].phase);
}

TEST(TouchAreaTest, PressAndPositionAgainstTheRectangle) {
    const Rect area(100, 50, 200, 100);  // x 100..300, y 50..150
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary,
               E = TouchPhase::Ended, C = TouchPhase::Canceled;
    struct Case {
        const char* what;
        std::vector<Finger> fingers;
        bool pressed;
        Vec2 position;
    } cases[] = {
        {"no fingers", {}, false, {0, 0}},
        {"inside, began", {{{150, 100}, B}}, true, {150, 100}},
        {"inside, stationary", {{{150, 100}, S}}, true, {150, 100}},
        {"inside, moved", {{{150, 100}, M}}, false, {0, 0}},
        {"inside, ended", {{{150, 100}, E}}, false, {0, 0}},
        {"inside, cancelled", {{{150, 100}, C}}, false, {0, 0}},
        {"left edge", {{{100, 100}, B}}, true, {100, 100}},
        {"right edge", {{{300, 100}, B}}, true, {300, 100}},
        {"bottom edge", {{{150, 50}, B}}, true, {150, 50}},
        {"top edge", {{{150, 150}, B}}, true, {150, 150}},
        {"top right corner", {{{300, 150}, S}}, true, {300, 150}},
        {"just past the right edge", {{{300.01f, 100}, B}}, false, {0, 0}},
        {"just below", {{{150, 49.99f}, B}}, false, {0, 0}},
        {"left of it", {{{99, 100}, B}}, false, {0, 0}},
        {"above it", {{{150, 151}, S}}, false, {0, 0}},
        {"NaN", {{{kNaN, 100}, B}, {{150, kNaN}, B}}, false, {0, 0}},
        {"outside then inside", {{{10, 10}, B}, {{200, 60}, S}}, true, {200, 60}},
        {"two pressing: the last listed answers", {{{120, 60}, B}, {{280, 140}, S}}, true, {280, 140}},
        {"a pressing finger before a moving one", {{{120, 60}, S}, {{280, 140}, M}}, true, {120, 60}},
    };
    InputState in;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(in, c.fingers);
        ASSERT_EQ(in.touchCount(), static_cast<int>(c.fingers.size()));
        TouchScreenVal t(area, in);
        EXPECT_EQ(t.OnTouchPress(), c.pressed);
        const Vec2 p = t.OnTouchPosition();
        EXPECT_FLOAT_EQ(p.x, c.position.x);
        EXPECT_FLOAT_EQ(p.y, c.position.y);
        // Neither poll moves the remembered positions.
        EXPECT_EQ(t.controllerPositionTemp, Vec2(0, 0));
        EXPECT_EQ(t.controllerPositionNext, Vec2(0, 0));
    }
}

TEST(TouchAreaTest, AnAreaWithNegativeSizeOrNoInputIsNeverPressed) {
    InputState in;
    Put(in, {{{150, 100}, TouchPhase::Began}});
    TouchScreenVal negative(Rect(200, 150, -100, -100), in);
    EXPECT_FALSE(negative.OnTouchPress());
    TouchScreenVal unbound;  // made without an input: nothing to read
    unbound.AreaTouch = Rect(0, 0, 1280, 720);
    EXPECT_FALSE(unbound.OnTouchPress());
    EXPECT_EQ(unbound.OnTouchDirection(), Vec2(0, 0));
}

// A drag walks through its phases: the touch-down frame anchors, later
// frames measure from the anchor; GUI y runs down, the answer's y runs up.
TEST(TouchAreaTest, DragDirectionFromTheAnchor) {
    InputState in;
    in.SetScreenSize({1280, 720});
    TouchScreenVal t(Rect(0, 0, 640, 720), in);
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0)) << "no fingers";
    EXPECT_EQ(t.controllerPositionTemp, Vec2(0, 0));

    // GUI (100, 500) is screen (100, 220).
    in.TouchEvent(1, {100, 220}, TouchPhase::Began);
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0)) << "the touch-down frame only anchors";
    EXPECT_EQ(t.controllerPositionTemp, Vec2(100, 500));
    EXPECT_EQ(t.controllerPositionNext, Vec2(100, 500));

    FrameLoop::NextInputFrame(in);  // the finger now stands still on its anchor
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0)) << "no offset from the anchor";

    // GUI (160, 420) is screen (160, 300): 60 right, 80 up.
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {160, 300}, TouchPhase::Moved);
    Vec2 d = t.OnTouchDirection();
    EXPECT_NEAR(d.x, 0.6f, 1e-5f);
    EXPECT_NEAR(d.y, 0.8f, 1e-5f);
    EXPECT_EQ(t.controllerPositionTemp, Vec2(100, 500)) << "the anchor stays";
    EXPECT_EQ(t.controllerPositionNext, Vec2(160, 420));

    // How far does not matter, only which way.
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {400, 220}, TouchPhase::Moved);
    d = t.OnTouchDirection();
    EXPECT_NEAR(d.x, 1, 1e-5f);
    EXPECT_NEAR(d.y, 0, 1e-5f);

    // Lifting inside still counts in its frame; afterwards nothing does.
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {100, 120}, TouchPhase::Ended);
    d = t.OnTouchDirection();
    EXPECT_NEAR(d.x, 0, 1e-5f);
    EXPECT_NEAR(d.y, -1, 1e-5f);
    FrameLoop::NextInputFrame(in);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0));
    EXPECT_EQ(t.controllerPositionNext, Vec2(100, 600)) << "a finished touch leaves the positions";
}

TEST(TouchAreaTest, FingersOutsideAreSkippedAndSeveralInsideShareTheAnchor) {
    InputState in;
    in.SetScreenSize({1280, 720});
    TouchScreenVal t(Rect(0, 0, 640, 720), in);
    in.TouchEvent(1, {100, 220}, TouchPhase::Began);   // anchor GUI (100, 500)
    in.TouchEvent(2, {1000, 300}, TouchPhase::Began);  // both down outside the area
    in.TouchEvent(3, {900, 320}, TouchPhase::Began);
    t.OnTouchDirection();
    EXPECT_EQ(t.controllerPositionTemp, Vec2(100, 500));
    FrameLoop::NextInputFrame(in);
    // Finger 1 drags right, finger 2 (down outside, moving in the right half)
    // is not in the area, finger 3 slides in from outside: measured from the
    // stored anchor too.
    in.TouchEvent(1, {200, 220}, TouchPhase::Moved);
    in.TouchEvent(2, {1000, 100}, TouchPhase::Moved);
    in.TouchEvent(3, {100, 320}, TouchPhase::Moved);
    const Vec2 d = t.OnTouchDirection();
    const float s = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(d.x, s, 1e-5f);  // (100, 0) + (0, 100 up)
    EXPECT_NEAR(d.y, s, 1e-5f);
    EXPECT_EQ(t.controllerPositionNext, Vec2(100, 400)) << "the last finger inside";
    // Two fingers pulling opposite ways cancel out.
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {150, 220}, TouchPhase::Moved);
    in.TouchEvent(3, {50, 220}, TouchPhase::Moved);
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0));
}

TEST(TouchAreaTest, ANewTouchDownInsideMovesTheAnchor) {
    InputState in;
    in.SetScreenSize({1280, 721});  // an odd height: GUI y = 721 - y
    TouchScreenVal t(Rect(0, 0, 640, 721), in);
    in.TouchEvent(1, {300, 300}, TouchPhase::Began);
    t.OnTouchDirection();
    EXPECT_EQ(t.controllerPositionTemp, Vec2(300, 421));
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(1, {300, 300}, TouchPhase::Ended);
    t.OnTouchDirection();
    FrameLoop::NextInputFrame(in);
    in.TouchEvent(2, {50, 50}, TouchPhase::Began);
    EXPECT_EQ(t.OnTouchDirection(), Vec2(0, 0));
    EXPECT_EQ(t.controllerPositionTemp, Vec2(50, 671));
    EXPECT_EQ(t.controllerPositionNext, Vec2(50, 671));
}

}  // namespace
}  // namespace wh
