// AINavAgentCharacterController: drives an enemy animal along a navmesh path.
// The same decision machine as AICharacterController (ai_decision.h); the walk
// differs: when the goal point has moved more than targetChangeTolerance since
// the last plan, the agent (a NavMeshAgent on the object or below it) is given
// the new destination, and the animal steps toward its position plus the
// agent's desired velocity. The agent only plans; the animal's motor moves it.
// Plans go through PathRequests, so a crowd spreads them over frames.
//
//   { "type": "AINavAgentCharacterController", "TargetTag": ["Player"] },
//   { "type": "NavMeshAgent", "radius": 0.45, "speed": 6 }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterSystem;
class NavMeshAgent;

class AINavAgentCharacterController : public Component {
    WH_COMPONENT(AINavAgentCharacterController, Component)
  public:
    std::vector<std::string> TargetTag;
    Ref<SceneObject> ObjectTarget;
    Vec3 PositionTarget{0, 0, 0};
    Ref<CharacterSystem> character;
    float DistanceAttack = 2;
    float DistanceMoveTo = 5;
    float TurnSpeed = 10;
    bool BrutalMode = false;
    bool RushMode = false;
    float PatrolRange = 10;
    float targetChangeTolerance = 1;   // how far the goal moves before the path is planned again
    Vec3 positionTargetTemp{0, 0, 0};  // the goal last given to the agent
    Vec3 positionTemp{0, 0, 0};
    int aiTime = 0;
    int aiState = 0;
    Ref<NavMeshAgent> agent;

    void Start() override;
    void Update() override;
};

}  // namespace wh
