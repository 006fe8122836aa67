// The input module: turns the window's SDL events into the InputState that
// components read, once per frame before anything else runs. Touches come
// from SDL finger events (screen pixels, origin bottom-left); the mouse acts
// as finger 0 where there is no touch screen (InputState does that); keys go
// by their place on the keyboard (SDL scancode names, so WASD sits under the
// same fingers on every layout); the first game controller feeds the two
// sticks (y up) and its buttons as "Pad ..." keys. While a right-drag turns
// the camera the pointer is hidden and captured (relative mode) and put back
// where the drag began. Focus loss and going to the background let go of
// everything. F11 toggles fullscreen; closing the window quits. Headless
// engines get their input from the input script.
// The screen's pixels per point come from the drawable against the window
// size; in a browser the page also gives the safe-area insets (CSS pixels,
// window.whSafeArea, from env(safe-area-inset-*)) and says whether the
// screen is a touch screen, so a phone starts with touch words.
#include <SDL.h>

#include <cmath>
#include <map>

#include "common/engine.h"
#include "engine/core/engine_module.h"
#include "engine/render/gl_window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's safe-area insets in CSS pixels (index.html keeps them current).
EM_JS(double, wh_page_inset, (int side), {
    var a = window.whSafeArea;
    if (!a) return 0;
    var v = [ a.left, a.right, a.bottom, a.top ][side];
    return (typeof v == 'number' && isFinite(v)) ? v : 0;
});
EM_JS(int, wh_page_coarse_pointer, (),
      { return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ? 1 : 0; });
#endif

namespace wh {

class InputModule : public EngineModule {
  public:
    void OnEngineStop(Engine&) override {
        if (pad_) SDL_GameControllerClose(pad_);
        pad_ = nullptr;
    }

    void Input(Engine& e) override {
        GlWindow* w = GlWindow::Current();
        if (!w) return;
        InputState& in = e.input();
        if (!pad_) OpenPad();
#ifdef __EMSCRIPTEN__
        if (!deviceSet_ && wh_page_coarse_pointer()) in.SetLastDevice(InputDevice::Touch);
#endif
        deviceSet_ = true;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    e.Quit();
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        ev.window.event == SDL_WINDOWEVENT_RESIZED)
                        w->RefreshSize();
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        LoseFocus(in);
#ifdef __EMSCRIPTEN__
                    // A browser tab that is hidden (another tab, the phone's
                    // home screen) is the game going to the background.
                    if (ev.window.event == SDL_WINDOWEVENT_HIDDEN) LoseFocus(in);
#endif
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    LoseFocus(in);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (ev.key.repeat) break;
                    std::string name = SDL_GetScancodeName(ev.key.keysym.scancode);
                    if (name.empty()) break;
                    bool down = ev.type == SDL_KEYDOWN;
                    in.KeyEvent(name, down);
                    if (down && name == "F11") w->ToggleFullscreen();
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (captured_)
                        in.MouseLook(
                            {static_cast<float>(ev.motion.xrel), -static_cast<float>(ev.motion.yrel)});
                    else
                        in.MouseMove(ToScreen(*w, ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                    bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                    int b = ev.button.button == SDL_BUTTON_LEFT    ? 0
                            : ev.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : 2;
                    if (!captured_) in.MouseMove(ToScreen(*w, ev.button.x, ev.button.y));
                    if (b == 1 && down) dragStart_ = {ev.button.x, ev.button.y};
                    in.MouseButton(b, down);
                    break;
                }
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    if (const char* name = PadButtonName(ev.cbutton.button))
                        in.KeyEvent(name, ev.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    Vec2 p{ev.tfinger.x * w->width(), (1 - ev.tfinger.y) * w->height()};
                    int id = FingerId(ev.tfinger.fingerId);
                    TouchPhase ph = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                                    : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
                    in.TouchEvent(id, p, ph);
                    if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
                    break;
                }
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad_ &&
                        ev.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_))) {
                        SDL_GameControllerClose(pad_);
                        pad_ = nullptr;
                        in.SetGamepad({}, {});
                    }
                    break;
                default:
                    break;
            }
        }
        if (pad_) {
            auto axis = [&](SDL_GameControllerAxis a) {
                float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
                return std::fabs(v) < 0.15f ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, v));
            };
            in.SetGamepad({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)},
                          {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)});
        }
        in.SetScreenSize({static_cast<float>(w->width()), static_cast<float>(w->height())});
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w->sdl(), &ww, &wh);
        const float ratio = ww > 0 ? static_cast<float>(w->width()) / ww : 1;
        in.SetPixelRatio(ratio);
#ifdef __EMSCRIPTEN__
        in.SetSafeInsets(
            {static_cast<float>(wh_page_inset(0)) * ratio, static_cast<float>(wh_page_inset(1)) * ratio,
             static_cast<float>(wh_page_inset(2)) * ratio, static_cast<float>(wh_page_inset(3)) * ratio});
#endif
        SyncCapture(*w, in);
    }

  private:
    // Hides and captures the pointer while a right-drag turns the camera;
    // when the drag ends the pointer comes back where it began.
    void SyncCapture(const GlWindow& w, const InputState& in) {
        if (in.pointerCaptured() == captured_) return;
        captured_ = in.pointerCaptured();
        SDL_SetRelativeMouseMode(captured_ ? SDL_TRUE : SDL_FALSE);
        if (!captured_) SDL_WarpMouseInWindow(w.sdl(), dragStart_.x, dragStart_.y);
    }

    void LoseFocus(InputState& in) {
        in.FocusLost();
        fingers_.clear();
    }

    static const char* PadButtonName(Uint8 b) {
        switch (b) {
            case SDL_CONTROLLER_BUTTON_A:
                return "Pad A";
            case SDL_CONTROLLER_BUTTON_B:
                return "Pad B";
            case SDL_CONTROLLER_BUTTON_X:
                return "Pad X";
            case SDL_CONTROLLER_BUTTON_Y:
                return "Pad Y";
            case SDL_CONTROLLER_BUTTON_START:
                return "Pad Start";
            case SDL_CONTROLLER_BUTTON_BACK:
                return "Pad Back";
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return "Pad LB";
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return "Pad RB";
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return "Pad Up";
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return "Pad Down";
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return "Pad Left";
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return "Pad Right";
            default:
                return nullptr;
        }
    }

    static Vec2 ToScreen(const GlWindow& w, int x, int y) {
        // Mouse events are in window points; the drawable may be larger (high DPI).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w.sdl(), &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(w.width()) / ww : 1,
              sy = wh > 0 ? static_cast<float>(w.height()) / wh : 1;
        return {x * sx, w.height() - y * sy};
    }

    int FingerId(SDL_FingerID f) {
        auto it = fingers_.find(f);
        if (it != fingers_.end()) return it->second;
        int id = nextFinger_++;
        if (nextFinger_ > 1000000) nextFinger_ = 1;
        fingers_[f] = id;
        return id;
    }

    void OpenPad() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) {
                pad_ = SDL_GameControllerOpen(i);
                if (pad_) return;
            }
    }

    SDL_GameController* pad_ = nullptr;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    bool captured_ = false;
    bool deviceSet_ = false;
    struct {
        int x = 0, y = 0;
    } dragStart_;
};

WH_ENGINE_MODULE(InputModule, 100);

}  // namespace wh
