// PlayerCharacterTopdownController: top-down touch control of the player's
// animal. A tap on the ground walks it there (a ground marker shows the spot
// for 3 s); a tap on something that can be damaged (an enemy) makes it chase
// that object, bite it when in reach and stop, with the attack marker shown
// under the chased object. A finger held on the screen re-aims every frame.
// A click whose press and release fall in the same frame (a quick mouse
// click, a fast tap) is a tap too, where it was released.
// Taps go through the scene's main camera: the ray through the tapped pixel
// decides what was tapped.
//
// The character is found like the third-person controller's (PlayerManager
// first, then PlayerInstance); a newly found character stands where it is.
//
//   { "type": "PlayerCharacterTopdownController",
//     "Indicator": { "template": "GroundMarker" },
//     "Indicator_Attack": { "template": "AttackMarker" } }
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"
#include "control/touch_screen_val.h"

namespace wh {

class CharacterSystem;

class PlayerCharacterTopdownController : public Component {
    WH_COMPONENT(PlayerCharacterTopdownController, Component)
  public:
    Ref<CharacterSystem> character;
    Ref<SceneObject> Indicator;         // ground marker template
    Ref<SceneObject> Indicator_Attack;  // chase marker template
    Vec3 positionTarget{0, 0, 0};
    Ref<SceneObject> objectFollowing;   // the chased object, if any
    Ref<SceneObject> attack_indicator;  // the one live copy of Indicator_Attack
    TouchScreenVal touchScreenMover;    // the whole screen, made before the first frame
    float speedMult = 0;                // 1 from the first tap on

    void FindMainCharacter();
    // A tap at a screen position (z unused): chase what can be damaged, or
    // walk to the ground point, with a ground marker when `indicated`.
    void Pointing(bool indicated, Vec3 position);

    void Start() override;
    void Update() override;

  private:
    // Where a finger went down and up within this frame, if one did.
    bool QuickTap(Vec2& at) const;
    std::vector<int> fingersSeen_;  // the touches of the last frame
};

}  // namespace wh
