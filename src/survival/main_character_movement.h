// MainCharacterMovement: sits on the player's animal and ties the two
// on-screen joysticks to its gait, animation, footsteps and energy. The
// joystick package moves the animal itself (scene data configures it); this
// component listens to its move and move-end events and, on each, chooses
// running (while Run_Control) or walking, sets the movement stick's axis
// speeds for that gait (40/10 running, 20/5 walking), cross-fades the clip,
// plays footsteps and drains or restores the HUD's energy. Standing still
// (after a stick was released) restores energy. It also enables the HUD's
// drink, eat and love buttons while the animal stands in a volume tagged
// "Water", "Food" or "Woman".
//
//   if (auto* m = MainCharacterMovement::instance.get(); m && m->canattack) ...
#pragma once

#include <string>
#include <vector>

#include "common/joystick.h"
#include "common/object.h"

namespace wh {

class AudioClip;
class Collider;

class MainCharacterMovement : public Component {
    WH_COMPONENT(MainCharacterMovement, Component)
  public:
    MainCharacterMovement();

    bool Stop_Move = false;   // a stick was released and none has moved since
    bool Run_Control = true;  // running allowed (the HUD turns it off when tired)
    bool inwater = false;     // standing in a volume tagged "Water"
    // Footstep sounds; one is picked at random for each step.
    std::vector<Ref<AudioClip>> Run_Sound;
    std::vector<Ref<AudioClip>> Water_Walk_Sound;
    std::vector<Ref<AudioClip>> Walk_Sound;
    // The first one created; reads as none once it is removed.
    static Ref<MainCharacterMovement> instance;
    bool canattack = false;  // true from the first joystick movement on
    std::string IdleAnimation;
    std::string WalkAnimation;
    std::string RunAnimation;

    // Gaits: the movement stick's axis speeds.
    static constexpr float kRunSpeedX = 40, kRunSpeedY = 10;
    static constexpr float kWalkSpeedX = 20, kWalkSpeedY = 5;
    // Energy per second: running costs, walking and standing restore.
    static constexpr float kRunEnergy = -0.01f, kWalkEnergy = 0.02f, kStandEnergy = 0.05f;

    // Event handlers of the joystick package.
    void On_JoystickMove(const MovingJoystick& move);
    void On_JoystickMoveEnd(const MovingJoystick& move);

    // The zone handling, by the other volume's tag. Overlapping zones of
    // one tag count: leaving one while still inside another keeps its button.
    void ZoneEntered(const std::string& tag);
    void ZoneLeft(const std::string& tag);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDestroy() override;

  private:
    // Plays a footstep chosen at random from `clips` unless one is playing.
    // An empty list does nothing.
    void PlayRandomStep(const std::vector<Ref<AudioClip>>& clips);
    void CrossFade(const std::string& clip);
    bool SoundPlaying() const;
    // How many zones of the tag the animal stands in (nullptr: not a zone tag).
    int* ZoneCount(const std::string& tag);
    void SetZoneButton(const std::string& tag, bool on);

    int zonesInside_[3] = {0, 0, 0};  // "Woman", "Water", "Food"

    JoystickSubscription moveSub_;
    JoystickSubscription moveEndSub_;
};

}  // namespace wh
