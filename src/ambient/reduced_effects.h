// ReducedEffects: hides objects that only make the world livelier (the
// flocks of birds, the lake's ripples) while the player's settings ask for
// reduced effects, and shows them again when they no longer do. It sits on an
// object that stays active and names what it hides:
//
//   { "type": "ReducedEffects", "Hide": ["Birds", "AmbientLife/Ripples"] }
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ReducedEffects : public Component {
    WH_COMPONENT(ReducedEffects, Component)
  public:
    std::vector<Ref<SceneObject>> Hide;

    void Start() override;
    void Update() override;

  private:
    int shown_ = -1;  // 1: the objects are shown, 0: hidden, -1: not yet set
};

}  // namespace wh
