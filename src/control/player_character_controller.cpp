// The third-person touch controller: finding the character, the two touch
// areas and the calls they make on the character each frame.
#include "control/player_character_controller.h"

#include "character/character_skill_base.h"
#include "character/character_system.h"
#include "common/clock.h"
#include "common/engine.h"
#include "control/player_manager.h"

namespace wh {

WH_REGISTER_COMPONENT(PlayerCharacterController);
void PlayerCharacterController::Describe(ClassBuilder& d) {
    using P = PlayerCharacterController;
    d.Field("character", &P::character)
        .Field("lookingForPlayerManager", &P::lookingForPlayerManager)
        .Field("touchScreenMover", &P::touchScreenMover)
        .Field("touchScreenPress", &P::touchScreenPress);
}

void PlayerCharacterController::FindMainCharacter() {
    if (character) return;
    if (auto* pm = scene().FindFirst<PlayerManager>()) {
        if (auto* cs = pm->gameObject()->GetComponent<CharacterSystem>()) {
            character = cs;
            return;
        }
    }
    if (lookingForPlayerManager) return;
    if (auto* pi = scene().FindFirst<PlayerInstance>())
        if (auto* cs = pi->gameObject()->GetComponent<CharacterSystem>()) character = cs;
}

void PlayerCharacterController::Start() {
    InputState& in = engine().input();
    const int w = in.screenWidth();
    const int h = in.screenHeight();
    touchScreenMover = TouchScreenVal(Rect(0, 0, static_cast<float>(w / 3), static_cast<float>(h)), in);
    touchScreenPress = TouchScreenVal(
        Rect(static_cast<float>(w / 2), 0, static_cast<float>(w / 3), static_cast<float>(h / 2)), in);
    if (!character) character = GetComponent<CharacterSystem>();
    // On a desktop this lets a right-drag hold the pointer; Esc, focus loss
    // and the end of the drag let it go.
    in.SetPointerLocked(true);
    FindMainCharacter();
}

void PlayerCharacterController::Update() {
    // A paused game holds no pointer.
    if (clock().timeScale() == 0) engine().input().ReleasePointer();
    FindMainCharacter();
    if (character) mobileController();
}

void PlayerCharacterController::OnDisable() {
    engine().input().SetPointerLocked(false);
}

void PlayerCharacterController::mobileController() {
    CharacterSystem* c = character.get();
    if (!c) return;
    const InputState& in = engine().input();
    const int w = in.screenWidth();
    const int h = in.screenHeight();
    // The right third, lower half; the float start and the whole-pixel width
    // leave the area up to two thirds of a pixel short of the right edge when
    // the width is not a multiple of 3.
    const Rect press(static_cast<float>(w) / 1.5f, 0, static_cast<float>(w / 3), static_cast<float>(h / 2));
    touchScreenPress.AreaTouch = press;
    if (touchScreenPress.OnTouchPress()) c->Attack();
    touchScreenPress.AreaTouch = press;
    if (touchScreenPress.OnTouchPress()) {
        c->Attack();
        OfferSkill();
    }
    const Vec2 d = touchScreenMover.OnTouchDirection();
    c->Moving(Vec3(d.x, 0, d.y), 1);
}

// A press also offers the animal's skill, armed to fire at the bite's damage
// moment (an animal without skills only bites).
void PlayerCharacterController::OfferSkill() {
    if (CharacterSystem* c = character.get())
        if (auto* skills = c->GetComponent<CharacterSkillBase>()) skills->DeployWithAttacking();
}

}  // namespace wh
