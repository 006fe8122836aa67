// MainCharacterMovement: gaits, footsteps and energy from the joystick
// events, and the drink, eat and love zones. See the header.
#include "survival/main_character_movement.h"

#include "common/animation.h"
#include "common/audio.h"
#include "common/clock.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/registry.h"
#include "common/ui.h"
#include "survival/game_ui.h"
#include "survival/hud_refs.h"

namespace wh {

// Turns joystick events into gait, animation, footsteps and energy, and trigger volumes into
// usable HUD buttons. Energy lives in GameUI's EnergyBar_Value: the handlers and Update add to it,
// and GameUI::NeedsStep clamps it and writes Run_Control back, which picks the gait at the next
// move event. Stop_Move links the two halves of the movement: a move event clears it, a release
// sets it, and Update rests the animal only while it is set. Zone counts per tag decide the
// buttons and inwater, which in turn selects the footstep list.
Ref<MainCharacterMovement> MainCharacterMovement::instance;

WH_REGISTER_COMPONENT(MainCharacterMovement);

void MainCharacterMovement::Describe(ClassBuilder& d) {
    d.Field("Stop_Move", &MainCharacterMovement::Stop_Move)
        .Field("Run_Control", &MainCharacterMovement::Run_Control)
        .Field("inwater", &MainCharacterMovement::inwater)
        .Field("Run_Sound", &MainCharacterMovement::Run_Sound)
        .Field("Water_Walk_Sound", &MainCharacterMovement::Water_Walk_Sound)
        .Field("Walk_Sound", &MainCharacterMovement::Walk_Sound)
        .Field("canattack", &MainCharacterMovement::canattack)
        .Field("IdleAnimation", &MainCharacterMovement::IdleAnimation)
        .Field("WalkAnimation", &MainCharacterMovement::WalkAnimation)
        .Field("RunAnimation", &MainCharacterMovement::RunAnimation);
}

MainCharacterMovement::MainCharacterMovement() {
    Run_Control = true;
}

void MainCharacterMovement::Awake() {
    if (!instance) instance = this;
}

void MainCharacterMovement::OnEnable() {
    // Both handlers capture a raw this, so the subscriptions are kept in members and must be
    // dropped before the component goes away.
    moveSub_ = JoystickEvents::OnMove([this](const MovingJoystick& m) { On_JoystickMove(m); });
    moveEndSub_ = JoystickEvents::OnMoveEnd([this](const MovingJoystick& m) { On_JoystickMoveEnd(m); });
}

void MainCharacterMovement::OnDisable() {
    moveSub_.Reset();
    moveEndSub_.Reset();
}

void MainCharacterMovement::OnDestroy() {
    moveSub_.Reset();
    moveEndSub_.Reset();
    // Only the registered component clears the slot; removing a second one leaves the first
    // reachable.
    if (instance == this) instance.reset();
}

bool MainCharacterMovement::SoundPlaying() const {
    auto* source = GetComponent<AudioSource>();
    return source && source->isPlaying();
}

// Move events keep coming while a stick is held, so a step starts only when the source is silent;
// otherwise each event would cut off the last sound.
void MainCharacterMovement::PlayRandomStep(const std::vector<Ref<AudioClip>>& clips) {
    auto* source = GetComponent<AudioSource>();
    // An empty list, or a pick that names no sound, plays nothing.
    if (!source || source->isPlaying() || clips.empty()) return;
    const int i = Random::Range(0, static_cast<int>(clips.size()));
    // The pick is checked before it indexes the list: with 3 clips only 0 to 2 pass.
    if (i < 0 || i >= static_cast<int>(clips.size()) || !clips[i]) return;
    source->clip = clips[i];
    source->Play();
}

void MainCharacterMovement::CrossFade(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* anim = GetComponentInChildren<Animation>()) anim->CrossFade(clip);
}

void MainCharacterMovement::On_JoystickMove(const MovingJoystick& move) {
    const float dt = clock().deltaTime();
    GameUI* ui = GameUI::instance.get();
    canattack = true;
    if (inwater) PlayRandomStep(Water_Walk_Sound);

    if (move.joystickName == "MovementJoystick") {
        Stop_Move = false;
        VirtualJoystick* stick = move.joystick.get();
        if (Run_Control) {
            if (stick) {
                stick->speedX = kRunSpeedX;
                stick->speedY = kRunSpeedY;
            }
            CrossFade(RunAnimation);
            if (ui) {
                // kRunEnergy is negative, so this drains: with a move event each frame, a full bar
                // falls to the tired mark of 0.1 in about 90 seconds.
                ui->EnergyBar_Value += kRunEnergy * dt;
                SetShown(ui->EnergyPlusBG, false);
                SetShown(ui->EnergyPlus, false);
            }
            if (!inwater) PlayRandomStep(Run_Sound);
        } else {
            if (stick) {
                stick->speedX = kWalkSpeedX;
                stick->speedY = kWalkSpeedY;
            }
            CrossFade(WalkAnimation);
            // Walking refills the bar, so a tired animal can recover on the move: from 0.1 to 1
            // takes about 45 seconds, against 18 standing still.
            if (ui) ui->EnergyBar_Value += kWalkEnergy * dt;
            if (!inwater) PlayRandomStep(Walk_Sound);
        }
    }
    if (move.joystickName == "CameraJoystick") {
        Stop_Move = false;
        CrossFade(WalkAnimation);
        if (ui) ui->EnergyBar_Value += kWalkEnergy * dt;
        if (!inwater) PlayRandomStep(Walk_Sound);
    }
}

void MainCharacterMovement::On_JoystickMoveEnd(const MovingJoystick& move) {
    if (move.joystickName == "MovementJoystick" || move.joystickName == "CameraJoystick") Stop_Move = true;
}

void MainCharacterMovement::Update() {
    if (!Stop_Move) return;
    // The test comes before the addition, so the value may pass 1 slightly. NeedsStep then cuts it
    // to 1, hides the plus indicator and allows running again.
    if (GameUI* ui = GameUI::instance.get(); ui && ui->EnergyBar_Value < 1) {
        ui->EnergyBar_Value += kStandEnergy * clock().deltaTime();
        SetShown(ui->EnergyPlusBG, true);
        SetShown(ui->EnergyPlus, true);
    }
    CrossFade(IdleAnimation);
    if (auto* source = GetComponent<AudioSource>()) source->Stop();
}

namespace {
void SetInteractable(const Ref<Button>& b, bool on) {
    if (Button* p = b.get()) p->SetInteractable(on);
}
}  // namespace

// The returned pointer lets callers change the count in place; null makes them ignore volumes with
// other tags.
int* MainCharacterMovement::ZoneCount(const std::string& tag) {
    if (tag == "Woman") return &zonesInside_[0];
    if (tag == "Water") return &zonesInside_[1];
    if (tag == "Food") return &zonesInside_[2];
    return nullptr;
}

// Zones of one tag may overlap (a stream runs into the lake): the button
// stays usable until the animal has left the last of them, whatever order
// the volumes report their enter and leave in.
void MainCharacterMovement::ZoneEntered(const std::string& tag) {
    int* inside = ZoneCount(tag);
    if (!inside) return;
    ++*inside;
    SetZoneButton(tag, true);
}

void MainCharacterMovement::ZoneLeft(const std::string& tag) {
    int* inside = ZoneCount(tag);
    if (!inside) return;
    // A leave without a matching enter must not push the count to -1: two later enters would then
    // give only 1, and the first leave would switch the button off inside the remaining zone.
    if (*inside > 0) --*inside;
    if (*inside == 0) SetZoneButton(tag, false);
}

void MainCharacterMovement::SetZoneButton(const std::string& tag, bool on) {
    GameUI* ui = GameUI::instance.get();
    if (tag == "Woman" && ui) SetInteractable(ui->LoveButton, on);
    if (tag == "Water") {
        if (ui) SetInteractable(ui->WaterButton, on);
        // Set even without a HUD, because the footstep choice depends on it.
        inwater = on;
    }
    if (tag == "Food" && ui) SetInteractable(ui->EatButton, on);
}

void MainCharacterMovement::OnTriggerEnter(Collider& other) {
    ZoneEntered(other.tag());
}

void MainCharacterMovement::OnTriggerExit(Collider& other) {
    ZoneLeft(other.tag());
}

}  // namespace wh
