// DeadTime: removes its object `deadTime` seconds of game time after it was
// created (short-lived effects clean up after themselves). 0 removes it at
// the end of its first frame.
//
//   { "type": "DeadTime", "deadTime": 0.5 }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class DeadTime : public Component {
    WH_COMPONENT(DeadTime, Component)
  public:
    float deadTime = 0;  // seconds until removal

    void Awake() override;
};

}  // namespace wh
