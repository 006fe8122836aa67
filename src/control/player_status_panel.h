// PlayerStatusPanel: the small status panel of a scene without the survival
// HUD (the arena): the player's health and experience bars, their value texts
// and the level, each frame from the first PlayerManager's CharacterStatus
// and the scene's LevelManager. Missing widgets are left alone.
//
//   { "type": "PlayerStatusPanel", "HPBar": "/Canvas/CharacterStatus/HPBar",
//     "XPBar": "/Canvas/CharacterStatus/XPBar", "LevelText": "/Canvas/CharacterStatus/LevelText" }
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "common/ui.h"

namespace wh {

class PlayerStatusPanel : public Component {
    WH_COMPONENT(PlayerStatusPanel, Component)
  public:
    Ref<Slider> HPBar;
    Ref<Slider> XPBar;
    Ref<Text> HPValueText;
    Ref<Text> XPValueText;
    Ref<Text> LevelText;

    void Update() override;
};

}  // namespace wh
