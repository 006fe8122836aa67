// The top-down touch controller: the tap through the main camera, the chase
// and the bite in reach, and the two markers.
#include "control/player_character_topdown_controller.h"

#include <algorithm>

#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "character/damage_manager.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "common/scene.h"
#include "control/player_manager.h"

namespace wh {

// Turns taps into a destination for the character. Each frame Update reads a touch, Pointing casts
// it into the scene and stores either objectFollowing or positionTarget, and the same frame then
// moves towards positionTarget, which is refreshed from the followed object while there is one.
// Inside PrimaryWeaponDistance of that object it attacks as well.
WH_REGISTER_COMPONENT(PlayerCharacterTopdownController);
void PlayerCharacterTopdownController::Describe(ClassBuilder& d) {
    using P = PlayerCharacterTopdownController;
    d.Field("character", &P::character)
        .Field("Indicator", &P::Indicator)
        .Field("Indicator_Attack", &P::Indicator_Attack)
        .Field("positionTarget", &P::positionTarget)
        .Field("objectFollowing", &P::objectFollowing)
        .Field("attack_indicator", &P::attack_indicator)
        .Field("touchScreenMover", &P::touchScreenMover)
        .Field("speedMult", &P::speedMult);
}

// Does nothing once a character is set. Setting positionTarget to the character's own position
// keeps a newly found one from setting off towards an old point.
void PlayerCharacterTopdownController::FindMainCharacter() {
    if (character) return;
    CharacterSystem* found = nullptr;
    if (auto* pm = scene().FindFirst<PlayerManager>())
        found = pm->gameObject()->GetComponent<CharacterSystem>();
    if (!found)
        if (auto* pi = scene().FindFirst<PlayerInstance>())
            found = pi->gameObject()->GetComponent<CharacterSystem>();
    if (!found) return;
    character = found;
    positionTarget = found->gameObject()->position();
}

void PlayerCharacterTopdownController::Start() {
    InputState& in = engine().input();
    touchScreenMover = TouchScreenVal(
        Rect(0, 0, static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())), in);
    if (!character) character = GetComponent<CharacterSystem>();
    // FindMainCharacter returns early when the character is already set, so its destination has to
    // be initialised here.
    if (CharacterSystem* c = character.get()) positionTarget = c->gameObject()->position();
    if (SceneObject* t = Indicator_Attack.get(); t && !attack_indicator)
        attack_indicator = scene().Instantiate(t, Vec3(0, 0, 0), t->rotation());
    FindMainCharacter();
}

void PlayerCharacterTopdownController::Pointing(bool indicated, Vec3 position) {
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    RaycastHit hit;
    // A ray that hits nothing leaves the current destination and followed object as they were.
    if (!Physics::Raycast(scene(), cam->ScreenPointToRay(position), hit, 10000)) return;
    SceneObject* self = character ? character->gameObject() : nullptr;
    // The DamageManager must sit on the hit object itself. A tap on the character's own body falls
    // through and counts as a ground tap, ending the chase.
    if (hit.object && hit.object != self && hit.object->GetComponent<DamageManager>()) {
        objectFollowing = hit.object;
        return;
    }
    objectFollowing = nullptr;
    if (SceneObject* t = Indicator.get(); t && indicated) {
        if (SceneObject* mark = scene().Instantiate(t, hit.point, t->rotation())) scene().Destroy(mark, 3.0f);
    }
    // The destination keeps the character's height, not that of the hit point, so the distance
    // measured in Update is horizontal.
    const float y = self ? self->position().y : positionTarget.y;
    positionTarget = Vec3(hit.point.x, y, hit.point.z);
}

namespace {
void ShowRenderers(SceneObject& o, bool on) {
    for (MeshRenderer* r : o.GetComponentsInChildren<MeshRenderer>(true))
        if (r->enabled() != on) r->SetEnabled(on);
}
}  // namespace

// Leaves `at` untouched when it returns false; if several touches qualify, the last one wins.
bool PlayerCharacterTopdownController::QuickTap(Vec2& at) const {
    // Such a touch reaches this frame already ended, so it never presses the
    // area; it is told from an ordinary release by not having been there the
    // frame before.
    bool found = false;
    for (const Touch& t : engine().input().touches()) {
        if (t.phase != TouchPhase::Ended || !touchScreenMover.Inside(t.position)) continue;
        if (std::find(fingersSeen_.begin(), fingersSeen_.end(), t.fingerId) != fingersSeen_.end()) continue;
        at = t.position;
        found = true;
    }
    return found;
}

void PlayerCharacterTopdownController::Update() {
    FindMainCharacter();
    // The pointer stays free for tapping.
    engine().input().SetPointerLocked(false);
    CharacterSystem* c = character.get();
    if (!c) return;
    SceneObject& self = *c->gameObject();

    Vec2 p = touchScreenMover.OnTouchPosition();
    // (0, 0) stands for no touch. QuickTap has to run before fingersSeen_ is refilled, or every
    // ended touch would look like one already seen.
    if (p == Vec2(0, 0)) QuickTap(p);
    fingersSeen_.clear();
    for (const Touch& t : engine().input().touches()) fingersSeen_.push_back(t.fingerId);
    if (p != Vec2(0, 0)) {
        speedMult = 1;
        Pointing(true, Vec3(p.x, p.y, 1));
    }

    SceneObject* followed = objectFollowing.get();
    if (SceneObject* marker = attack_indicator.get()) {
        ShowRenderers(*marker, followed != nullptr);
        if (followed) marker->SetPosition(followed->position() + Vec3(0, 0.1f, 0));
    }
    // With the target at (3, 5, 4) and the character at (0, 1, 0), this gives (3, 1, 4) and a
    // distance r of 5.
    if (followed) positionTarget = Vec3(followed->position().x, self.position().y, followed->position().z);

    const float r = Vec3::Distance(positionTarget, self.position());
    const CharacterMotor* motor = c->motor.get();
    const CharacterController* cc = motor ? motor->controller.get() : nullptr;
    const float s = cc ? cc->velocity().Length() : 0.0f;
    const CharacterStatus* status = c->characterStatus.get();
    if (followed && status && r <= status->PrimaryWeaponDistance) {
        c->Attack();
        c->MoveToPosition(positionTarget, speedMult, s);
        // The final call then receives the character's own position instead of the target's. While
        // the object is still followed, the next frame sets positionTarget from it again.
        positionTarget = self.position();
    }
    c->MoveToPosition(positionTarget, speedMult, s);
}

}  // namespace wh
