// SwarmCenter: the hub a flock circles around. It starts at a random heading
// and turns steadily about its own vertical axis, carrying its children (the
// swarms, and through them the birds) around with it.
//
//   { "type": "SwarmCenter", "speed": 12 }   // degrees per second
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class SwarmCenter : public Component {
    WH_COMPONENT(SwarmCenter, Component)
  public:
    float speed = 0;  // degrees per second about the vertical axis

    void Start() override;
    void Update() override;
};

}  // namespace wh
