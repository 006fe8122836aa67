// SceneLink: see the header.
#include "survival/scene_link.h"

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"

namespace wh {

// Load takes a set name first, then a number of zero or more, and otherwise only logs a warning;
// Start can queue that same call on a timer.
WH_REGISTER_COMPONENT(SceneLink);

void SceneLink::Describe(ClassBuilder& d) {
    d.Field("sceneNumber", &SceneLink::sceneNumber)
        .Field("sceneName", &SceneLink::sceneName)
        .Field("delay", &SceneLink::delay)
        .Op("Load", &SceneLink::Load);
}

void SceneLink::Load() {
    if (!sceneName.empty()) {
        engine().LoadScene(sceneName);
    } else if (sceneNumber >= 0) {
        engine().LoadScene(sceneNumber);
    } else {
        Log::Warn(Str("SceneLink on ", object().Path(), ": no scene to load"));
    }
}

void SceneLink::Start() {
    // A delay of 0 still loads by itself, through Invoke; only a negative one waits for a caller.
    if (delay >= 0) Invoke(delay, [this] { Load(); });
}

}  // namespace wh
