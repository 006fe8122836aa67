// AIInstance: a marker for objects that are AI-driven animals. No fields, no
// behaviour; scene data and finds may use it to tell such objects apart.
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class AIInstance : public Component {
    WH_COMPONENT(AIInstance, Component)
};

}  // namespace wh
