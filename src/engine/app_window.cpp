// The windowed run (see app_window.h): the engine opens its SDL window and
// GL context as it starts (the render module), then frames run at the
// display's pace (vsync) until the window closes, a quit is asked
// for, or --frames are done. F11 toggles fullscreen (input module).
// --screenshot writes the last frame as a PNG; without a display (CI) a
// virtual one is started so screenshots work there too.
#include "engine/app_window.h"

#include <chrono>
#include <cstdio>

#include "common/log.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_module.h"

namespace wh {

int RunWindowed(const RunOptions& o) {
    EngineConfig cfg;
    cfg.headless = false;
    cfg.seed = o.seed;
    cfg.storePath = o.storePath;
    cfg.contentDir = o.contentDir;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.screenshotPath = o.screenshotPath;
    Engine engine(cfg);
    RenderModule* render = engine.module<RenderModule>();
    if (!render || !render->hasWindow()) {
        std::fprintf(stderr, "wildhood: the window did not open (try --headless)\n");
        return 1;
    }
    std::string err;
    if (!engine.LoadSceneList(&err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return 1;
    }
    const SceneEntry* entry = o.scene.empty()
                                  ? (engine.sceneList().empty() ? nullptr : &engine.sceneList()[0])
                                  : engine.FindScene(o.scene);
    if (!entry || !engine.LoadSceneNow(entry->number)) {
        std::fprintf(stderr, "wildhood: the scene did not load\n");
        return 1;
    }
    const bool shoot = !o.screenshotPath.empty();
    auto last = std::chrono::steady_clock::now();
    bool first = true;
    for (int f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested(); ++f) {
        auto now = std::chrono::steady_clock::now();
        float dt = first ? 1.0f / 60 : std::chrono::duration<float>(now - last).count();
        first = false;
        last = now;
        // The last frame is known with --frames; otherwise every frame is
        // kept so the one before the window closed can be written.
        if (shoot && (o.frames < 0 || f == o.frames - 1)) render->RequestCapture();
        engine.Frame(dt);
    }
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
