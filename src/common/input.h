// Input as components read it: the current touches (screen coordinates,
// origin bottom-left), keys held and pressed this frame, the two keyboard
// axes, the mouse, the screen size. The window backend (SDL) or the headless
// runner's input script feed it once per frame, before anything else runs.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"

namespace wh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// A UI press or release that the input script names by object path. The UI
// dispatches these to the button at that path in the input phase.
struct ScriptedButtonEvent {
    std::string path;
    bool press = true;
};

// What a component that reacts to scripted presses implements (UI buttons).
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void ScriptPress() = 0;
    virtual void ScriptRelease() = 0;
};

class InputState {
public:
    // Reading.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* FindTouch(int fingerId) const;
    // Key names: "W", "A", "Space", "Left", "Escape", "F11", "Return", ...
    bool GetKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool GetKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool GetKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }
    // "Horizontal" (A/D, Left/Right, gamepad left stick x) and "Vertical"
    // (S/W, Down/Up, left stick y), each in [-1, 1].
    float GetAxis(std::string_view axis) const;
    Vec2 gamepadLeft() const { return padLeft_; }
    Vec2 gamepadRight() const { return padRight_; }
    Vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    Vec2 screenSize() const { return screen_; }
    int screenWidth() const { return static_cast<int>(screen_.x); }
    int screenHeight() const { return static_cast<int>(screen_.y); }
    bool pointerLocked() const { return pointerLocked_; }
    void SetPointerLocked(bool l) { pointerLocked_ = l; }
    const std::vector<ScriptedButtonEvent>& buttonEvents() const { return buttons_; }

    // Feeding (window backend and input script).
    // Starts a frame: ended touches leave, the others become stationary,
    // per-frame key and button edges clear.
    void BeginFrame();
    void TouchEvent(int fingerId, Vec2 pos, TouchPhase phase);
    void KeyEvent(const std::string& key, bool down);
    void MouseMove(Vec2 pos) { mouse_ = pos; }
    void MouseButton(int b, bool down);
    void SetGamepad(Vec2 left, Vec2 right) { padLeft_ = left; padRight_ = right; }
    void SetScreenSize(Vec2 s) { screen_ = s; }
    void QueueButton(const std::string& path, bool press) { buttons_.push_back({path, press}); }
    void ClearAll();

private:
    std::vector<Touch> touches_;
    std::set<std::string> held_, down_, up_;
    Vec2 padLeft_, padRight_;
    Vec2 mouse_;
    bool mouseHeld_[3] = {false, false, false};
    bool mouseDown_[3] = {false, false, false};
    Vec2 screen_{1280, 720};
    bool pointerLocked_ = false;
    std::vector<ScriptedButtonEvent> buttons_;
};

}  // namespace wh
