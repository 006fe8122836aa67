// AINavAgentCharacterController: the decision machine and a walk along the
// navmesh agent's path.
#include "ai/ai_nav_agent_character_controller.h"

#include "ai/ai_decision.h"
#include "ai/path_requests.h"
#include "common/nav.h"

namespace wh {

// Thinks first, then plans, then walks: AIThink settles PositionTarget, a large enough change
// requests a new path, and the character gets one step. Start must run before this, since it fills
// the character and agent references that Update reads.
WH_REGISTER_COMPONENT(AINavAgentCharacterController);
void AINavAgentCharacterController::Describe(ClassBuilder& d) {
    using A = AINavAgentCharacterController;
    d.Field("TargetTag", &A::TargetTag)
        .Field("ObjectTarget", &A::ObjectTarget)
        .Field("PositionTarget", &A::PositionTarget)
        .Field("character", &A::character)
        .Field("DistanceAttack", &A::DistanceAttack)
        .Field("DistanceMoveTo", &A::DistanceMoveTo)
        .Field("TurnSpeed", &A::TurnSpeed)
        .Field("BrutalMode", &A::BrutalMode)
        .Field("RushMode", &A::RushMode)
        .Field("PatrolRange", &A::PatrolRange)
        .Field("targetChangeTolerance", &A::targetChangeTolerance)
        .Field("positionTargetTemp", &A::positionTargetTemp)
        .Field("positionTemp", &A::positionTemp)
        .Field("aiTime", &A::aiTime)
        .Field("aiState", &A::aiState)
        .Field("agent", &A::agent);
}

void AINavAgentCharacterController::Start() {
    ai::StartAI(*this);
    agent = GetComponentInChildren<NavMeshAgent>(true);
}

void AINavAgentCharacterController::Update() {
    ai::AIThink(*this);
    CharacterSystem* c = character.get();
    NavMeshAgent* a = agent.get();
    // Without either one only the walk is skipped; mood and target were already updated above.
    if (!c || !a) return;
    // Measured from the last requested goal, so slow drift adds up: at 0.3 units a frame and
    // tolerance 1, the fourth frame replans (1.2 > 1).
    if (Vec3::Distance(PositionTarget, positionTargetTemp) > targetChangeTolerance) {
        positionTargetTemp = PositionTarget;
        PathRequests::Of(scene()).Request(a, PositionTarget, clock().frameCount());
    }
    const Vec3 goal = ai::WalkGoal(*this);
    // WalkGoal returns the unaltered position to hold, so exact equality works; with reach 2, that
    // is within 1.5 units horizontally.
    const bool holding = goal == position() && goal != PositionTarget;
    c->MoveToPosition(holding ? goal : position() + a->desiredVelocity(), 1, ai::MotorSpeed(*c));
}

}  // namespace wh
