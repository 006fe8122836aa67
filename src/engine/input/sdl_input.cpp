// The input module: turns the window's SDL events into the InputState that
// components read, once per frame before anything else runs. Touches come
// from SDL finger events (screen pixels, origin bottom-left); the mouse acts
// as finger 0 where there is no touch screen; keys go by SDL's key names
// ("W", "Space", "Left", "Escape", "F11", "Return", ...); the first game
// controller feeds the two sticks (y up). F11 toggles fullscreen; closing the
// window quits. Headless engines get their input from the input script.
#include <SDL.h>

#include <cmath>
#include <map>

#include "common/engine.h"
#include "engine/render/gl_window.h"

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
        if (in.pointerLocked() != locked_) {
            locked_ = in.pointerLocked();
            SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
        }
        if (!pad_) OpenPad();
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
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.ClearAll();
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (ev.key.repeat) break;
                    std::string name = SDL_GetKeyName(ev.key.keysym.sym);
                    if (name.empty()) break;
                    bool down = ev.type == SDL_KEYDOWN;
                    in.KeyEvent(name, down);
                    if (down && name == "F11") w->ToggleFullscreen();
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    in.MouseMove(ToScreen(*w, ev.motion.x, ev.motion.y));
                    if (mouseFinger_)
                        in.TouchEvent(0, ToScreen(*w, ev.motion.x, ev.motion.y), TouchPhase::Moved);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                    bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                    int b = ev.button.button == SDL_BUTTON_LEFT    ? 0
                            : ev.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : 2;
                    Vec2 p = ToScreen(*w, ev.button.x, ev.button.y);
                    in.MouseMove(p);
                    in.MouseButton(b, down);
                    // The mouse is one finger where no touch screen is in use.
                    if (b == 0 && fingers_.empty()) {
                        in.TouchEvent(0, p, down ? TouchPhase::Began : TouchPhase::Ended);
                        mouseFinger_ = down;
                    }
                    break;
                }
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
    }

  private:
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
    bool mouseFinger_ = false;
    bool locked_ = false;
};

WH_ENGINE_MODULE(InputModule, 100);

}  // namespace wh
