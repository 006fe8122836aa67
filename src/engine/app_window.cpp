#include "engine/app_window.h"

#include <chrono>
#include <cstdio>

#include "common/log.h"

namespace wh {

// Until the window module exists the game can only run headless. The window
// module replaces this file's body: open the window, then loop Frame().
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
    std::string err;
    if (!engine.LoadSceneList(&err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return 1;
    }
    const SceneEntry* entry = o.scene.empty() ? (engine.sceneList().empty() ? nullptr : &engine.sceneList()[0])
                                              : engine.FindScene(o.scene);
    if (!entry || !engine.LoadSceneNow(entry->number)) {
        std::fprintf(stderr, "wildhood: the scene did not load\n");
        return 1;
    }
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested(); ++f) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(dt);
    }
    return 0;
}

}  // namespace wh
