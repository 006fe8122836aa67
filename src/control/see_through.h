// SeeThrough: marks a small prop (a bush, a log, a fern) that the orbit
// camera looks through instead of stopping in front of it. While the line
// from the camera to the animal it follows passes through the prop, or the
// camera itself stands in it, the prop's renderers (its children's too) fade
// to `alpha`, or switch off when `alpha` is 0; they come back as they were
// once the view is clear. Colliders on such a prop never pull the camera in.
//
// The shape tested is a sphere in the object's local space, stretched by the
// object's scale, which fits the sphere mesh of the meadow bushes as it is:
//   { "type": "SeeThrough" }
//   { "type": "SeeThrough", "center": [0, 0.3, 0], "radius": 0.6, "alpha": 0 }
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class MeshRenderer;

class SeeThrough : public Component {
    WH_COMPONENT(SeeThrough, Component)
  public:
    Vec3 center{0, 0, 0};  // local
    float radius = 0.5f;   // local; the unit sphere mesh has diameter 1
    float alpha = 0.25f;   // opacity while faded; 0 switches the renderers off

    // Whether the segment a..b passes within `margin` world units of the shape.
    bool Crosses(Vec3 a, Vec3 b, float margin) const;

    // Fading is counted, so two cameras looking through the same prop keep
    // it faded until both have let go.
    void Fade();
    void Unfade();
    bool faded() const { return fades_ > 0; }

    void OnDisable() override;

  private:
    struct Saved {
        Ref<MeshRenderer> renderer;
        bool switchedOff;  // false: its colour and blending were changed
        float alpha;
        bool transparent;
    };
    void Restore();
    int fades_ = 0;
    std::vector<Saved> saved_;
};

}  // namespace wh
