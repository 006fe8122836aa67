// SceneLink: loads another scene of the scene list, by number (or by name
// when sceneName is set), when its Load operation is called (bind it to a
// button) or by itself `delay` seconds after the scene starts (delay >= 0).
// The stand-in splash and menu scenes use it until the menus exist.
//
//   { "type": "SceneLink", "sceneNumber": 2 }             // a Play button's target
//   { "type": "SceneLink", "sceneName": "MenuScene", "delay": 2 }
#pragma once

#include <string>

#include "common/object.h"

namespace wh {

class SceneLink : public Component {
    WH_COMPONENT(SceneLink, Component)
  public:
    int sceneNumber = -1;
    std::string sceneName;  // takes precedence over sceneNumber when set
    float delay = -1;       // < 0: only when Load is called

    void Load();
    void Start() override;
};

}  // namespace wh
