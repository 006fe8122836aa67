// PlayerCharacterController: third-person touch control of the player's
// animal. A drag on the left third of the screen walks it (the drag's screen
// direction maps straight onto the world: right is +x, up is +z, so the
// scene's camera should look along +z), a press on the lower right sixth
// bites (two attack presses a frame) and offers the animal's skill.
//
// The character is found by itself: the `character` field, else the first
// PlayerManager whose object carries a CharacterSystem, else (only with
// lookingForPlayerManager false) the first such PlayerInstance; the search
// repeats every frame until one is found, so a character that arrives late
// is taken up.
//
//   { "type": "PlayerCharacterController", "lookingForPlayerManager": true }
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "control/touch_screen_val.h"

namespace wh {

class CharacterSystem;

class PlayerCharacterController : public Component {
    WH_COMPONENT(PlayerCharacterController, Component)
  public:
    Ref<CharacterSystem> character;
    bool lookingForPlayerManager = true;
    TouchScreenVal touchScreenMover;  // movement area, made before the first frame
    TouchScreenVal touchScreenPress;  // attack area, rewritten every frame

    void FindMainCharacter();
    // One frame of touch control: attack presses, then the walk.
    void mobileController();

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    // Offers the character's skill after the attack presses of a press.
    void OfferSkill();
};

}  // namespace wh
