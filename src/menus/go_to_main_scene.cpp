// GoToMainScene: see the header.
#include "menus/go_to_main_scene.h"

#include <string>

#include "common/clock.h"
#include "common/engine.h"
#include "common/registry.h"

namespace wh {

// Counts down from NextSceneTime in Update and asks the engine for the menu scene once the time
// has run out.
WH_REGISTER_COMPONENT(GoToMainScene);

void GoToMainScene::Describe(ClassBuilder& d) {
    d.Field("NextSceneTime", &GoToMainScene::NextSceneTime)
        .Field("timer", &GoToMainScene::timer)
        .Field("logocontrol", &GoToMainScene::logocontrol);
}

void GoToMainScene::Start() {
    timer = NextSceneTime;
}

void GoToMainScene::Update() {
    timer -= clock().deltaTime();
    // While logocontrol is set the timer goes on below zero, so clearing it late loads in the next
    // Update.
    if (timer < 0 && !logocontrol) {
        timer = 0;
        engine().LoadScene(std::string("MenuScene"));
    }
}

}  // namespace wh
