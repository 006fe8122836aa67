// SkillFlash: the look and the lifetime of a skill effect. Over Duration
// seconds of game time it scales its object from the scale it started with
// to that scale times EndScale (fast at first, easing out), fades the
// colour alpha of every mesh in its object's tree to 0 when FadeOut is set,
// and at the end removes its object when RemoveWhenDone is set. A blast is
// a flash (a sphere blooming outwards), a roar's rings spread flat.
//
//   { "type": "SkillFlash", "Duration": 0.5, "EndScale": [6, 1, 6] }
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class SkillFlash : public Component {
    WH_COMPONENT(SkillFlash, Component)
  public:
    float Duration = 0.5f;   // seconds
    Vec3 EndScale{1, 1, 1};  // scale at the end, per axis, times the starting scale
    bool FadeOut = true;
    bool RemoveWhenDone = true;
    float elapsed = 0;  // seconds since the flash began

    void Start() override;
    void Update() override;

  private:
    Vec3 startScale_{1, 1, 1};
    std::vector<float> startAlpha_;  // per mesh of the tree, in tree order
};

}  // namespace wh
