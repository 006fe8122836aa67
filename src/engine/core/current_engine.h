// The process-wide current engine, for engine code alone: the implicit
// context of the immediate GUI's static Gui functions (and of the few engine
// services that are asked without an object at hand). Game code reaches its
// engine from what it holds: Component::engine(), Scene::engine().
#pragma once

#include "common/engine.h"

namespace wh {

// The engine whose frame is running (or the last one made); nullptr when none
// is alive.
Engine* CurrentEngine();

}  // namespace wh
