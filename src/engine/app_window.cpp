// The windowed run (see app_window.h): the engine opens its SDL window and
// GL context as it starts (the render module), then frames run at the
// display's pace until the window closes, a quit is asked for, or --frames
// are done. F11 toggles fullscreen (input module).
// Pacing: vsync where the driver gives it; where it does not (or the swap
// returns at once, as off-screen), the loop sleeps out the rest of the
// display's frame (60 Hz when the display does not say) instead of spinning.
// A stall's delta time is capped as the frame clock caps it.
// --screenshot writes the last frame as a PNG; without a display it draws
// off-screen through EGL. Without a display and without --screenshot there
// is nothing to show: the game says how to run it and exits.
#include "engine/app_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/clock.h"
#include "common/log.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_module.h"

namespace wh {

const char* NoDisplayMessage() {
    return "wildhood: no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
           "  Run it from a desktop session, or under a virtual display: xvfb-run -a wildhood\n"
           "  Pictures without a display: wildhood --screenshot FILE --frames K\n"
           "  Without a window: wildhood --headless --scene N --frames K [--dump FILE]\n";
}

namespace {

// The display's frame time: its refresh rate, 60 Hz when it does not say.
double DisplayFrameSeconds(const GlWindow& w) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(w.sdl());
    int hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    return 1.0 / std::clamp(hz, 30, 240);
}

}  // namespace

int RunWindowed(const RunOptions& o, InputSource source) {
    if (!HasDisplay() && o.screenshotPath.empty()) {
        std::fputs(NoDisplayMessage(), stderr);
        return 2;
    }
    // An input script plays in the window too (pictures of a given moment,
    // a replay to watch), frame by frame at --dt as it plays headless; the
    // player's own input still comes on top.
    InputScript script;
    if (!LoadInputScriptOf(o, script)) return 1;
    Engine engine(EngineConfigOf(o, false));
    RenderModule* render = engine.module<RenderModule>();
    if (!render || !render->hasWindow()) {
        std::fprintf(stderr, "wildhood: the window did not open (try --headless)\n");
        return 1;
    }
    if (!StartFirstScene(engine, o)) return 1;
    InputFeed feed(script, std::move(source));
    // A replayed script and the bot run at the fixed --dt, so what they play
    // can be played again frame for frame.
    const bool fixedStep = !o.inputPath.empty() || o.bot;
    const bool shoot = !o.screenshotPath.empty();
    using Clock = std::chrono::steady_clock;
    const auto framePeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(DisplayFrameSeconds(*GlWindow::Current())));
    auto last = Clock::now();
    auto nextFrame = last;
    bool first = true;
    for (int f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested(); ++f) {
        // Sleep out what is left of the display's frame (a no-op with vsync,
        // whose swap already waited).
        nextFrame += framePeriod;
        auto now = Clock::now();
        if (now < nextFrame) {
            std::this_thread::sleep_until(nextFrame);
            now = Clock::now();
        } else if (now - nextFrame > framePeriod) {
            nextFrame = now;  // behind by more than a frame: do not try to catch up
        }
        float dt = first ? 1.0f / 60 : std::chrono::duration<float>(now - last).count();
        dt = std::min(dt, FrameClock::kMaxDeltaTime);
        if (fixedStep) dt = o.dt;
        first = false;
        last = now;
        // The last frame is known with --frames; otherwise every frame is
        // kept so the one before the window closed can be written.
        if (shoot && (o.frames < 0 || f == o.frames - 1)) render->RequestCapture();
        if (!feed.Feed(engine, engine.clock().frameCount() + 1)) return 1;
        engine.Frame(dt);
    }
    if (!o.recordPath.empty() && !feed.WriteRecord(o.recordPath)) return 1;
    if (shoot) {
        if (render->capturedPixels().empty() ||
            !WritePng(o.screenshotPath, render->capturedPixels(), render->capturedWidth(),
                      render->capturedHeight())) {
            std::fprintf(stderr, "wildhood: could not write the screenshot %s\n", o.screenshotPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace wh
