// Slash: a swipe trail that grows. Every frame its local scale grows by
// speed.x and speed.y per second (z is left alone); a shrinking height stops
// at 0 rather than turning the trail inside out, the width is not limited.
//
//   { "type": "Slash", "speed": [6, 1.5, 1] }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Slash : public Component {
    WH_COMPONENT(Slash, Component)
  public:
    Vec3 speed{1, 1, 1};  // growth of the local scale per second; z unused

    void Update() override;
};

}  // namespace wh
