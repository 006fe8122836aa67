// The touch area's three polls over the engine's touch list.
#include "control/touch_screen_val.h"

#include "common/input.h"

namespace wh {

// Answers each poll from the input's current touch list, filtered by Inside. OnTouchPress and
// OnTouchPosition change nothing, while OnTouchDirection stores an anchor that its later calls
// measure from, so it has to be polled in the frame a finger goes down. An area without an input
// answers false or (0, 0).
WH_REGISTER_RECORD(TouchScreenVal);
void TouchScreenVal::Describe(Builder& d) {
    d.Field("AreaTouch", &TouchScreenVal::AreaTouch)
        .Field("controllerPositionTemp", &TouchScreenVal::controllerPositionTemp)
        .Field("controllerPositionNext", &TouchScreenVal::controllerPositionNext);
}

bool TouchScreenVal::Inside(Vec2 p) const {
    // Written so that a NaN coordinate fails every comparison and lands outside.
    return p.x >= AreaTouch.x && p.x <= AreaTouch.x + AreaTouch.width && p.y >= AreaTouch.y &&
           p.y <= AreaTouch.y + AreaTouch.height;
}

namespace {
// A moving finger does not count as a press, so a drag leaves the area unpressed until the finger
// rests.
bool Presses(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Stationary;
}
}  // namespace

bool TouchScreenVal::OnTouchPress() const {
    if (!input_) return false;
    for (const Touch& t : input_->touches())
        if (Inside(t.position) && Presses(t.phase)) return true;
    return false;
}

Vec2 TouchScreenVal::OnTouchPosition() const {
    Vec2 result;
    if (!input_) return result;
    for (const Touch& t : input_->touches())
        if (Inside(t.position) && Presses(t.phase)) result = t.position;
    return result;
}

Vec2 TouchScreenVal::OnTouchDirection() {
    Vec2 sum;
    if (!input_) return sum;
    const float height = static_cast<float>(input_->screenHeight());
    for (const Touch& t : input_->touches()) {
        if (!Inside(t.position)) continue;
        const Vec2 g{t.position.x, height - t.position.y};
        if (t.phase == TouchPhase::Began) {
            // There is one anchor for the whole area: a second finger going down moves it for the
            // first one too.
            controllerPositionTemp = g;
            controllerPositionNext = g;
            continue;
        }
        controllerPositionNext = g;
        // With the anchor at screen (100, 100) and the finger at (130, 140), d is (30, -40), the
        // sum (30, 40) and the result (0.6, 0.8).
        const Vec2 d = g - controllerPositionTemp;
        sum.x += d.x;
        sum.y -= d.y;  // GUI y grows downwards; the answer's y grows upwards
    }
    const float len = sum.Length();
    if (len > 0.00001f) return sum / len;
    return {};
}

}  // namespace wh
