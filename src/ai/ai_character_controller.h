// AICharacterController: drives an enemy animal straight toward its goal
// point. Every frame it runs the decision machine of ai_decision.h (wander
// around home, notice, chase and bite the nearest target, give up beyond
// DistanceMoveTo) and then walks: character->MoveToPosition(goal, 1, speed).
//
//   { "type": "AICharacterController", "TargetTag": ["Player"], "PatrolRange": 12 }
//
// Sits beside the animal's CharacterSystem, CharacterMotor and CharacterStatus.
// The safe area clears ObjectTarget of this controller.
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterSystem;

class AICharacterController : public Component {
    WH_COMPONENT(AICharacterController, Component)
  public:
    std::vector<std::string> TargetTag;  // when not empty, replaces the character's TargetTag
    Ref<SceneObject> ObjectTarget;       // the object being chased
    Vec3 PositionTarget{0, 0, 0};        // goal point: the target's position or a wander point
    Ref<CharacterSystem> character;
    float DistanceAttack = 2;  // bite range; the status's PrimaryWeaponDistance every frame
    float DistanceMoveTo = 5;  // chase range
    float TurnSpeed = 10;
    bool BrutalMode = false;     // bite in range whatever the mood
    bool RushMode = false;       // notice targets at any distance
    float PatrolRange = 10;      // half size of the wander square around home
    Vec3 positionTemp{0, 0, 0};  // home point
    int aiTime = 0;              // frames before the mood is re-drawn
    int aiState = 0;             // mood 0..3

    void Start() override;
    void Update() override;
};

}  // namespace wh
