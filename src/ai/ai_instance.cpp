// AIInstance: the marker component's registration (it has nothing to describe).
#include "ai/ai_instance.h"

namespace wh {

WH_REGISTER_COMPONENT(AIInstance);
void AIInstance::Describe(ClassBuilder&) {}

}  // namespace wh
