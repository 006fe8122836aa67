// GoToMainScene: holds the splash screen for NextSceneTime seconds of play,
// then loads the menu scene "MenuScene". With logocontrol set (scene data
// only) the splash never leaves by itself.
//
//   { "type": "GoToMainScene", "NextSceneTime": 2.5 }
#pragma once

#include "common/object.h"

namespace wh {

class GoToMainScene : public Component {
    WH_COMPONENT(GoToMainScene, Component)
  public:
    float NextSceneTime = 0;
    float timer = 0;  // seconds left
    bool logocontrol = false;

    void Start() override;
    void Update() override;
};

}  // namespace wh
