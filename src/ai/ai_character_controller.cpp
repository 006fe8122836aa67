// AICharacterController: the decision machine and a straight walk to the goal.
#include "ai/ai_character_controller.h"

#include "ai/ai_decision.h"

namespace wh {

// Publishes the controller's fields by name and forwards its two lifecycle calls to the shared
// decision functions, which receive the controller itself; the walk is the only step added here.
WH_REGISTER_COMPONENT(AICharacterController);
void AICharacterController::Describe(ClassBuilder& d) {
    using A = AICharacterController;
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
        .Field("positionTemp", &A::positionTemp)
        .Field("aiTime", &A::aiTime)
        .Field("aiState", &A::aiState);
}

void AICharacterController::Start() {
    ai::StartAI(*this);
}

void AICharacterController::Update() {
    ai::AIThink(*this);
    // Comes after AIThink so the walk follows the decision just made. With no character set, the
    // thinking still runs and only the move is skipped.
    if (CharacterSystem* c = character.get()) c->MoveToPosition(ai::WalkGoal(*this), 1, ai::MotorSpeed(*c));
}

}  // namespace wh
