// The windowed run (see app_window.h): the engine opens its SDL window and
// GL context as it starts (the render module), then frames run at the
// display's pace until the window closes, a quit is asked for, or --frames
// are done. F11 toggles fullscreen (input module).
// Pacing: vsync where the driver gives it; where it does not (or the swap
// returns at once, as off-screen), the loop sleeps out the rest of the
// display's frame (60 Hz when the display does not say) instead of spinning.
// The frame cap of the player's settings (30 or 60) lengthens the frame.
// A stall's delta time is capped as the frame clock caps it.
// --screenshot writes the last frame as a PNG; without a display it draws
// off-screen through EGL. Without a display and without --screenshot there
// is nothing to show: the game says how to run it and exits.
// In a browser the page owns the pace: each frame is one call from the
// browser's animation-frame callback (emscripten_set_main_loop), so the game
// yields to the page between frames and stops while the tab is hidden.
#include "engine/app_window.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

// True while the page holds the game: it asks to turn a phone held upright,
// and the game waits behind that prompt (index.html sets window.whHeld).
EM_JS(int, wh_page_holds_game, (), { return window.whHeld ? 1 : 0; });
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/log.h"
#include "common/settings.h"
#include "engine/core/frame_stages.h"
#include "engine/core/state_dump.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_layout.h"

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

#ifdef __EMSCRIPTEN__

// What the browser's frame callback needs between calls; it lives as long as
// the page.
struct BrowserRun {
    Engine* engine = nullptr;
    double last = 0;
    bool first = true;
    // How long each of the last frames took inside the game (ms), oldest
    // first, for the page's frame-time read-out.
    std::vector<double> workMs;
};
constexpr size_t kFrameTimesKept = 600;

BrowserRun* g_browserRun = nullptr;

void BrowserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    // Held (the turn prompt shows): no frame runs, so no game time passes
    // and nothing drains; the next frame after it goes on where this one
    // stopped, with a fresh frame time.
    if (wh_page_holds_game()) {
        run->first = true;
        return;
    }
    // The frame cap of the player's settings: the page's frames between two
    // of the game's are let by (a few ms early still counts, so 30 on a 60 Hz
    // display is every other frame).
    if (Settings* s = Settings::Of(*run->engine);
        s && s->frameCap() > 0 && !run->first && now - run->last < 1.0 / s->frameCap() - 0.004)
        return;
    float dt = run->first ? 1.0f / 60 : static_cast<float>(now - run->last);
    dt = std::clamp(dt, 0.0f, FrameClock::kMaxDeltaTime);
    run->first = false;
    run->last = now;
    run->engine->Frame(dt);
    if (run->workMs.size() == kFrameTimesKept) run->workMs.erase(run->workMs.begin());
    run->workMs.push_back(emscripten_get_now() - now * 1000.0);
    if (run->engine->quitRequested()) emscripten_cancel_main_loop();
}

int RunInBrowser(RunOptions o) {
    // The window is the page's canvas at the size the page lays it out.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 &&
        cssH >= 1) {
        o.width = static_cast<int>(cssW);
        o.height = static_cast<int>(cssH);
    }
    auto* run = new BrowserRun;
    g_browserRun = run;
    run->engine = new Engine(EngineConfigOf(o, false));
    RenderModule* render = run->engine->module<RenderModule>();
    if (!render || !render->hasWindow()) {
        std::fprintf(stderr, "wildhood: WebGL 2 could not start in this browser\n");
        return 1;
    }
    // The page's address names the scene: one that names none starts the
    // first scene, never a black page.
    if (!StartFirstScene(*run->engine, o, true)) return 1;
    // Never returns: the browser calls BrowserFrame once per display frame.
    emscripten_set_main_loop_arg(BrowserFrame, run, 0, 1);
    return 0;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's view of the running game, as the headless run's --dump writes it
// (every object and described field), for the browser's console and the web
// test: Module.ccall("wildhood_state", "string"). Good until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wildhood_state() {
    static std::string text;
    const Scene* scene = g_browserRun ? g_browserRun->engine->scene() : nullptr;
    text = scene ? DumpSceneText(*scene) : std::string("{}");
    return text.c_str();
}

// The shown UI as laid out this frame (engine/ui/ui_layout.h), for the web
// test's checks of sizes, gaps and insets: Module.ccall("wildhood_ui", "string").
extern "C" EMSCRIPTEN_KEEPALIVE const char* wildhood_ui() {
    static std::string text;
    Scene* scene = g_browserRun ? g_browserRun->engine->scene() : nullptr;
    text = scene ? DumpUiLayout(*scene).dump() : std::string("{}");
    return text.c_str();
}

// The world's render scale now (world pixels per screen pixel), for the
// page's read-out: Module.ccall("wildhood_render_scale", "number").
extern "C" EMSCRIPTEN_KEEPALIVE double wildhood_render_scale() {
    RenderModule* r = g_browserRun ? g_browserRun->engine->module<RenderModule>() : nullptr;
    return r ? r->renderScale() : 1.0;
}

// The time the last frames took inside the game, in ms, as a JSON array
// (oldest first); a call clears them, so each read-out covers new frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wildhood_frame_times() {
    static std::string text;
    Json j = Json::array();
    if (g_browserRun) {
        for (double ms : g_browserRun->workMs) j.push_back(ms);
        g_browserRun->workMs.clear();
    }
    text = j.dump();
    return text.c_str();
}

// Where the last frames' time went, stage by stage (frame_stages.h):
// {"stages": [names], "frames": [[ms per stage], ...]}, oldest first; a call
// clears them, like the frame times.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wildhood_stage_times() {
    static std::string text;
    Json j = {{"stages", Json::array()}, {"frames", Json::array()}};
    for (int i = 0; i < FrameStages::kStages; ++i) j["stages"].push_back(FrameStages::Name(i));
    if (FrameStages* st = g_browserRun ? g_browserRun->engine->module<FrameStages>() : nullptr)
        for (const FrameStages::Times& f : st->TakeFrames()) j["frames"].push_back(Json(f));
    text = j.dump();
    return text.c_str();
}
#endif

int RunWindowed(const RunOptions& o, InputSource source) {
#ifdef __EMSCRIPTEN__
    (void)source;  // the bot plays on the desktop only
    return RunInBrowser(o);
#endif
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
    InputFeed feed(script, std::move(source), !o.recordPath.empty());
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
        // The player's frame cap lengthens the frame (a 30 cap on a 60 Hz
        // display sleeps out every other refresh).
        auto period = framePeriod;
        if (const Settings* s = Settings::Of(engine); s && s->frameCap() > 0)
            period = std::max(period, std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(1.0 / s->frameCap())));
        nextFrame += period;
        auto now = Clock::now();
        if (now < nextFrame) {
            std::this_thread::sleep_until(nextFrame);
            now = Clock::now();
        } else if (now - nextFrame > period) {
            nextFrame = now;  // behind by more than a frame: do not try to catch up
        }
        const double measured = first ? 1.0 / 60 : std::chrono::duration<double>(now - last).count();
        float dt = std::min(static_cast<float>(measured), FrameClock::kMaxDeltaTime);
        if (fixedStep) dt = o.dt;
        first = false;
        last = now;
        // The last frame is known with --frames; otherwise every frame is
        // kept so the one before the window closed can be written.
        if (shoot && (o.frames < 0 || f == o.frames - 1)) render->RequestCapture();
        if (!feed.Feed(engine, engine.clock().frameCount() + 1)) return 1;
        // The wall clock still counts what the frame took (the frame-rate
        // display reads it), whatever time the frame was given.
        engine.Frame(dt, measured);
    }
    if (!o.recordPath.empty() && !feed.WriteRecord(o.recordPath)) return 1;
    if (shoot) {
        std::string why = "no frame was drawn";
        if (render->capturedPixels().empty() ||
            !WritePng(o.screenshotPath, render->capturedPixels(), render->capturedWidth(),
                      render->capturedHeight(), &why)) {
            std::fprintf(stderr, "wildhood: could not write the screenshot %s (%s)\n",
                         o.screenshotPath.c_str(), why.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace wh
