// FrameClock stepping and the InputState's per-frame bookkeeping.
#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/input.h"

namespace wh {

// A bad raw delta counts as 0, and a bad wall delta falls back to the raw one, so the raw delta
// has to be repaired first. realtime_ and wallTime_ take the uncapped values, while time_ and
// accumulator_ take the capped and scaled one. With maxDeltaTime_ at 0.333 and timeScale_ at 2, a
// raw 0.5 adds 0.5 to realtime_ but 0.666 to time_.
void FrameClock::BeginFrame(float rawDelta, double wallDelta) {
    if (!(rawDelta >= 0) || !std::isfinite(rawDelta)) rawDelta = 0;  // also catches NaN
    if (!(wallDelta >= 0) || !std::isfinite(wallDelta)) wallDelta = rawDelta;
    ++frameCount_;
    realtime_ += rawDelta;
    wallTime_ += wallDelta;
    unscaledDeltaTime_ = std::min(rawDelta, maxDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

int FrameClock::TakeFixedSteps() {
    // A small tolerance so that a frame of exactly 0.02 s gives one step
    // despite float rounding.
    int steps = 0;
    // At most 64 steps come out of one call; time still owed beyond that stays in accumulator_.
    while (accumulator_ + 1e-6 >= fixedDeltaTime_ && steps < 64) {
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    // The tolerance can grant a step up to 1e-6 early, which leaves a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

// The result points into touches_, so do not keep it across TouchEvent or BeginFrame, which add
// and erase entries.
const Touch* InputState::FindTouch(int id) const {
    for (auto& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Keys and stick add up before the clamp: opposite keys cancel, and a right key with the stick at
// 0.5 gives 1.5, returned as 1. An unknown axis name reads 0.
float InputState::GetAxis(std::string_view axis) const {
    float v = 0;
    if (axis == "Horizontal") {
        if (GetKey(moveKeys_.right) || GetKey("Right")) v += 1;
        if (GetKey(moveKeys_.left) || GetKey("Left")) v -= 1;
        v += padLeft_.x;
    } else if (axis == "Vertical") {
        if (GetKey(moveKeys_.up) || GetKey("Up")) v += 1;
        if (GetKey(moveKeys_.down) || GetKey("Down")) v -= 1;
        v += padLeft_.y;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

// Drops what belongs to one frame only; held keys, held mouse buttons and the sticks carry over.
// Ended touches leave here rather than in TouchEvent, so that a frame can still see them end.
void InputState::BeginFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    down_.clear();
    up_.clear();
    for (bool& b : mouseDown_) b = false;
    buttons_.clear();
    look_ = {};
    focusLost_ = false;
}

void InputState::SetPixelRatio(float r) {
    pixelRatio_ = std::isfinite(r) && r > 0 ? r : 1;
}

void InputState::SetSafeInsets(ScreenInsets i) {
    // The finite test also turns NaN and infinity into 0, as it does negative insets.
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    insets_ = {clean(i.left), clean(i.right), clean(i.bottom), clean(i.top)};
}

// Updates the finger if it is known, else adds it. A move from an unknown finger is taken as its
// Began.
void InputState::TouchEvent(int id, Vec2 pos, TouchPhase phase) {
    // A real finger (the mouse's stand-in finger is the mouse's own).
    if (id != kMouseFinger && phase == TouchPhase::Began) device_ = InputDevice::Touch;
    for (auto& t : touches_)
        if (t.fingerId == id) {
            // Must come before position is overwritten. Deltas add up over a frame's events: x
            // going 10, 13, 18 gives 8.
            t.deltaPosition = t.deltaPosition + (pos - t.position);
            t.position = pos;
            // Began stays Began within its frame; a later end wins.
            if (!(t.phase == TouchPhase::Began && phase == TouchPhase::Moved)) t.phase = phase;
            return;
        }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled || phase == TouchPhase::Began ||
        phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        Touch t;
        t.fingerId = id;
        t.position = pos;
        t.phase = phase == TouchPhase::Moved || phase == TouchPhase::Stationary ? TouchPhase::Began : phase;
        touches_.push_back(t);
    }
}

// Edges are judged against held_, so a repeated down makes no second press and a release without a
// press makes none. A quick tap can be in both down_ and up_ in one frame.
void InputState::KeyEvent(const std::string& key, bool down) {
    if (down && key == "Escape") ReleasePointer();
    if (down) device_ = key.rfind("Pad ", 0) == 0 ? InputDevice::Pad : InputDevice::Keys;
    if (down) {
        if (!held_.count(key)) down_.insert(key);
        held_.insert(key);
    } else {
        if (held_.count(key)) up_.insert(key);
        held_.erase(key);
    }
}

void InputState::MouseMove(Vec2 pos) {
    mouse_ = pos;
    if (mouseFinger_) TouchEvent(kMouseFinger, pos, TouchPhase::Moved);
}

void InputState::MouseLook(Vec2 delta) {
    if (looking_) look_ = look_ + delta;
}

void InputState::MouseButton(int b, bool down) {
    if (b < 0 || b >= 3) return;
    if (down && !mouseHeld_[b]) mouseDown_[b] = true;
    if (down) device_ = InputDevice::Keys;
    mouseHeld_[b] = down;
    if (b == 0) {
        // The mouse is a finger only where no real finger is down.
        bool realFinger = false;
        // A real finger that has ended still counts until BeginFrame removes it.
        for (const Touch& t : touches_) realFinger |= t.fingerId != kMouseFinger;
        if (down && !mouseFinger_ && !realFinger) {
            mouseFinger_ = true;
            TouchEvent(kMouseFinger, mouse_, TouchPhase::Began);
        } else if (!down && mouseFinger_) {
            mouseFinger_ = false;
            TouchEvent(kMouseFinger, mouse_, TouchPhase::Ended);
        }
    } else if (b == 1) {
        // Looking starts only if the pointer is already locked at the press; locking it later
        // needs a new press.
        looking_ = down && pointerLocked_;
    }
}

void InputState::FocusLost() {
    ClearAll();
    focusLost_ = true;
}

// Held keys and touches vanish without an up edge or an Ended phase, so code that waits for a
// release must also cope with this.
void InputState::ClearAll() {
    touches_.clear();
    held_.clear();
    down_.clear();
    up_.clear();
    buttons_.clear();
    for (int i = 0; i < 3; ++i) mouseHeld_[i] = mouseDown_[i] = false;
    padLeft_ = padRight_ = {};
    looking_ = mouseFinger_ = false;
    look_ = {};
}

}  // namespace wh
