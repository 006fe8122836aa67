// CharacterSystem: the component every animal carries, the player's and the
// enemies'. It owns the animal's locomotion (turning, speed, the velocity it
// hands to its CharacterMotor), its animation (idle/run poses, hit reaction,
// eat and love poses, attack clips) and the melee combo: attack presses are
// buffered into a stack, the active combo list is stepped through, each step
// fires its damage moment (CharacterAttack::DoAttack) and chains into the next
// while presses keep coming.
//
// Controllers drive an animal only through its public operations:
//   character->Moving(dir, 1);                            // every frame, player
//   character->MoveToPosition(goal, 1, motorSpeed);      // every frame, AI
//   character->Attack();                                  // a press
//
// Animation runs on one of two paths: named clips (the Animation component:
// PoseIdle, PoseRun, AttackAnimations[i].AttackName...) or, with Kinegraph,
// the Animator state machine, whose graph must define the int parameters
// "State" (0 idle, 1 moving, 2 attacking, 3 hit), "AttackType" (ComboType),
// "AttackIndex" (attackStep) and tag its attack states "Attack".
//
// Scene data:
//   { "type": "CharacterSystem", "PoseIdle": "fox_idle", "PoseRun": "fox_run",
//     "AttackAnimations": [ { "AttackName": "fox_bite", "AttackTime": 0.25 } ],
//     "ComboAttackLists": ["0,1,2"] }
// A combo-list entry that is not a decimal integer index into
// AttackAnimations is skipped (with one warning per list text).
#pragma once

#include <string>
#include <vector>

#include "common/animation.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterStatus;
class CharacterAttack;
class CharacterMotor;
class Animator;
struct ControllerColliderHit;

// One attack clip of an animal. Scene data: {"Motion": "fox_bite",
// "AttackName": "fox_bite", "AttackTime": 0.3, "BlendMode": "Blend"}.
struct AttackAnimation {
    WH_RECORD(AttackAnimation)
    Ref<AnimationClip> Motion;  // the clip itself, optional; its name addresses its state
    std::string AttackName;     // the clip's state name when Motion is not set
    float AttackTime = 0;       // damage moment: seconds (named clips) or normalized time (state machine)
    AnimationBlendMode BlendMode = AnimationBlendMode::Blend;
    std::string HitText;  // what the hit label says when this attack lands ("Peck!"); empty: the label's own
};

class CharacterSystem : public Component {
    WH_COMPONENT(CharacterSystem, Component)
  public:
    CharacterSystem();

    Ref<CharacterStatus> characterStatus;
    Ref<CharacterAttack> characterAttack;
    // The inventory and the skill manager, when the object carries them
    // (components whose class is, or derives from, CharacterInventory /
    // CharacterSkillManager). Not used by the character itself.
    Ref<Component> characterInventory;
    Ref<Component> characterSkill;
    Ref<CharacterMotor> motor;
    float MoveMagnitude = 0.05f;
    float Speed = 1;
    float SpeedMultWhileAttack = 0.5f;
    float SpeedAttack = 0.5f;
    float speedAttack = 0;
    float TurnSpeed = 10;
    float SpeedJump = 20;
    std::vector<std::string> TargetTag{"Enemy"};
    std::vector<AttackAnimation> AttackAnimations;
    std::vector<std::string> ComboAttackLists;
    int ComboType = 0;
    std::string PoseHit;
    std::string PoseIdle;
    std::string PoseRun;
    std::string PoseEat;
    std::string PoseLove;
    bool IsHero = false;
    bool main_character = false;
    static Ref<CharacterSystem> instance;
    bool diddamaged = false;
    int attackStep = 0;
    std::vector<std::string> comboList;  // the active list split at commas, current every frame
    int attackStack = 0;
    double attackStackTimeTemp = 0;
    float speedMoveMult = 0;
    float frozetime = 0;
    bool hited = false;
    bool attacking = false;
    bool Kinegraph = false;
    bool IsDead = false;
    Ref<Animator> animator;
    int eatwatercontrol = 0;
    int lovecontrol = 0;
    Vec3 direction{0, 0, 0};
    float magnitudeTemp = 0;
    float pushPower = 2;

    // Controls.
    void Attack();
    void Attacking(Vec3 position, Quat rotation);
    void fightAnimation();
    void GotHit(float time);
    void Moving(Vec3 dir, float mult);
    Vec3 moveDirection() const { return direction; }
    void SetmoveDirection(Vec3 v);  // the steering step
    void MoveToPosition(Vec3 position, float speedMult, float magnitude);
    void MoveToPositionRotation(Vec3 position, Quat newRotation, float speedMult, float magnitude);
    void UpdateTransform(Vec3 position, Quat rotation);
    void Jump();
    void AnimationMove(float magnitude);

    // True once the first frame has built comboList.
    bool hasComboList() const { return comboListBuilt_; }
    // The attack of the current combo step, or none before the first frame
    // or when the step names no attack.
    const AttackAnimation* CurrentAttack();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  private:
    // The index that comboList[step] names, or -1 when the entry is not a
    // decimal integer or not an index into AttackAnimations.
    int ComboIndex(int step);
    void ResetCombo();
    // The nearest object carrying one of TargetTag within the bite's reach.
    const SceneObject* NearestTargetInReach() const;
    void ComboAdvanceClips();
    void ComboAdvanceGraph();
    Animation* anim() const;
    int GraphState() const;
    void SetGraphState(int s);

    bool comboListBuilt_ = false;
    std::string comboText_;   // the list text comboList was split from
    std::string warnedList_;  // the list text last warned about
    bool warned_ = false;
};

}  // namespace wh
