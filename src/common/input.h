// Input as components read it: the current touches (screen coordinates,
// origin bottom-left), keys held and pressed this frame, the two keyboard
// axes, the mouse, the screen size. The window backend (SDL) or the headless
// runner's input script feed it once per frame, before anything else runs.
//
// Keys are named by their place on the keyboard (US names whatever the
// layout: "W", "A", "Space", "Escape", "F11", ...); gamepad buttons are keys
// too: "Pad A", "Pad B", "Pad X", "Pad Y", "Pad Start", "Pad Back", "Pad LB",
// "Pad RB", "Pad Up", "Pad Down", "Pad Left", "Pad Right".
//
// The hands in use: the last input the player gave was a touch, a key or
// mouse button, or a gamepad button or stick (lastDevice). Prompts and help
// follow it, so a phone player reads touch words and a desktop player keys.
//
// The screen: its size in pixels, how many pixels make one CSS pixel (a
// point; 3 on many phones, 1 on most desktops) and the insets that notches
// and rounded corners take (safeInsets, pixels). The UI sizes itself by
// points and lays itself out inside the insets.
//
// The mouse on a desktop: the left button is one finger (kMouseFinger) that
// presses the HUD and drags the sticks, so the pointer stays free. The
// pointer lock that a camera asks for (SetPointerLocked) means: while the
// right button is held, the mouse turns the camera (mouseLookDelta) and the
// window hides and captures the pointer for that drag only. Esc, focus loss
// and the end of the drag release it.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"

namespace wh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class InputDevice { Touch, Keys, Pad };

// The screen's edges that a notch, a rounded corner or a home bar covers, in
// screen pixels.
struct ScreenInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
};

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// A UI press or release that the input script names by object path. The UI
// dispatches these to the button at that path in the input phase.
// Four keys that steer: walking (W S A D) or turning the camera (I K J L).
// The player's controls may move them; the arrows always walk.
struct DirectionKeys {
    std::string up, down, left, right;
};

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
    // The keys that went down this frame.
    const std::set<std::string>& keysDown() const { return down_; }
    // "Horizontal" (A/D, Left/Right, gamepad left stick x) and "Vertical"
    // (S/W, Down/Up, left stick y), each in [-1, 1]; the letters are the
    // walking keys of the player's controls.
    float GetAxis(std::string_view axis) const;
    const DirectionKeys& moveKeys() const { return moveKeys_; }
    const DirectionKeys& lookKeys() const { return lookKeys_; }
    // The player's controls set these (the engine's settings).
    void SetMoveKeys(DirectionKeys k) { moveKeys_ = std::move(k); }
    void SetLookKeys(DirectionKeys k) { lookKeys_ = std::move(k); }
    Vec2 gamepadLeft() const { return padLeft_; }
    Vec2 gamepadRight() const { return padRight_; }
    Vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    // Pixels the mouse moved this frame while a right drag turns the camera
    // (x right, y up); zero otherwise.
    Vec2 mouseLookDelta() const { return look_; }
    // A right drag holds the pointer (the window hides and captures it).
    bool pointerCaptured() const { return looking_; }
    // The window lost focus (or the app went to the background) this frame.
    bool focusLost() const { return focusLost_; }
    Vec2 screenSize() const { return screen_; }
    int screenWidth() const { return static_cast<int>(screen_.x); }
    int screenHeight() const { return static_cast<int>(screen_.y); }
    // Pixels per CSS pixel (point); always > 0.
    float pixelRatio() const { return pixelRatio_; }
    const ScreenInsets& safeInsets() const { return insets_; }
    // The last kind of input the player used (Touch before any on a phone).
    InputDevice lastDevice() const { return device_; }
    bool pointerLocked() const { return pointerLocked_; }
    void SetPointerLocked(bool l) {
        pointerLocked_ = l;
        if (!l) looking_ = false;
    }
    const std::vector<ScriptedButtonEvent>& buttonEvents() const { return buttons_; }

    // Feeding (window backend, input script, tests). These stay public: they
    // only describe what a player did, and every folder's tests drive the game
    // through them as a window would.
    void TouchEvent(int fingerId, Vec2 pos, TouchPhase phase);
    void KeyEvent(const std::string& key, bool down);
    // Absolute pointer position; moves the mouse finger while it is down.
    void MouseMove(Vec2 pos);
    // Relative motion while the pointer is captured (the camera drag).
    void MouseLook(Vec2 delta);
    // 0 left (the mouse finger, unless real fingers are down), 1 right (the
    // camera drag while the pointer lock is asked for), 2 middle.
    void MouseButton(int b, bool down);
    // Ends a camera drag: the pointer is free again.
    void ReleasePointer() { looking_ = false; }
    // Focus lost: everything held is let go, the pointer released, and the
    // frame flagged so the game can pause.
    void FocusLost();
    // A stick pushed off centre makes the gamepad the hands in use.
    void SetGamepad(Vec2 left, Vec2 right) {
        padLeft_ = left;
        padRight_ = right;
        if (left.SqrLength() > 0 || right.SqrLength() > 0) device_ = InputDevice::Pad;
    }
    void SetScreenSize(Vec2 s) { screen_ = s; }
    // Non-positive or non-finite ratios read as 1; negative insets as 0.
    void SetPixelRatio(float r);
    void SetSafeInsets(ScreenInsets i);
    void SetLastDevice(InputDevice d) { device_ = d; }
    void QueueButton(const std::string& path, bool press) { buttons_.push_back({path, press}); }
    void ClearAll();

    static constexpr int kMouseFinger = 0;

  private:
    // Only the frame loop turns the input over to the next frame
    // (engine/core/frame_loop.h).
    friend struct FrameLoop;
    // Starts a frame: ended touches leave, the others become stationary,
    // per-frame key and button edges clear.
    void BeginFrame();

    std::vector<Touch> touches_;
    std::set<std::string> held_, down_, up_;
    Vec2 padLeft_, padRight_;
    Vec2 mouse_;
    bool mouseHeld_[3] = {false, false, false};
    bool mouseDown_[3] = {false, false, false};
    Vec2 screen_{1280, 720};
    float pixelRatio_ = 1;
    ScreenInsets insets_;
    InputDevice device_ = InputDevice::Keys;
    bool pointerLocked_ = false;
    bool looking_ = false;
    bool mouseFinger_ = false;
    bool focusLost_ = false;
    Vec2 look_;
    std::vector<ScriptedButtonEvent> buttons_;
    DirectionKeys moveKeys_{"W", "S", "A", "D"};
    DirectionKeys lookKeys_{"I", "K", "J", "L"};
};

}  // namespace wh
