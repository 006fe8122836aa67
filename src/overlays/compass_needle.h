// A needle on the minimap that points at one object: the mate, or the
// nearest active object with a tag (the nearest water). It turns its UI
// object about the panel's normal so that its tip (straight up when unturned)
// points where the target's icon lies from the panel's centre, following the
// panel's heading-up or north-up choice and its northModifier. Without a
// target the needle's image is switched off.
//
//   { "type": "CompassNeedle", "binnacle": "..", "targetTag": "Water" }
#pragma once

#include <string>

#include "common/object.h"
#include "overlays/binnacle_script.h"

namespace wh {

class CompassNeedle : public Component {
    WH_COMPONENT(CompassNeedle, Component)
  public:
    Ref<BinnacleScript> binnacle;  // the panel whose map the needle sits on
    Ref<SceneObject> target;       // a fixed target (kept when it hides: the needle hides)
    std::string targetTag;         // or the nearest active object with this tag

    // The object pointed at this frame, or nullptr.
    SceneObject* CurrentTarget() const;
    // The needle's turn in degrees (counterclockwise, 0 = pointing up) for a
    // target at a world position.
    float NeedleAngle(Vec3 targetPosition) const;

    void LateUpdate() override;
};

}  // namespace wh
