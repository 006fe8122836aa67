// TouchScreenVal: one rectangular area of the screen that the player
// controllers poll once or more per frame. It answers three questions about
// the fingers on the screen this frame: is the area pressed (a finger went
// down or stands still in it), where is it pressed, and which way a finger
// drags inside it, measured from where the last finger went down in it (a
// floating stick).
//
// Not a component: a controller holds one per area and may rewrite AreaTouch
// at any time. Polling walks the touch list once and allocates nothing.
//
//   TouchScreenVal mover(Rect(0, 0, w / 3, h), engine().input());
//   Vec2 d = mover.OnTouchDirection();      // unit vector, x right, y up, or (0, 0)
//   if (press.OnTouchPress()) character->Attack();
//
// AreaTouch is in screen coordinates (origin bottom-left, y up) with both ends
// of each range inside; the two remembered positions are GUI coordinates
// (origin top-left, y down), converted with the screen height in whole pixels.
#pragma once

#include "common/math.h"
#include "common/registry.h"

namespace wh {

class InputState;

class TouchScreenVal {
    WH_RECORD(TouchScreenVal)
  public:
    TouchScreenVal() = default;
    TouchScreenVal(Rect position, const InputState& input) : AreaTouch(position), input_(&input) {}

    Rect AreaTouch;
    Vec2 controllerPositionTemp;  // GUI coordinates: where the last finger went down inside
    Vec2 controllerPositionNext;  // GUI coordinates: the last finger position seen inside

    // A finger inside the area that went down this frame or stands still.
    bool OnTouchPress() const;
    // The screen position of the last listed finger that presses the area, or
    // (0, 0) when none does.
    Vec2 OnTouchPosition() const;
    // The normalized sum of the offsets of the fingers inside the area from
    // the anchor, x right and y up; (0, 0) when there is no offset.
    Vec2 OnTouchDirection();

    // True when a screen position lies in the area (edges included; NaN never).
    bool Inside(Vec2 screen) const;

  private:
    const InputState* input_ = nullptr;
};

}  // namespace wh
