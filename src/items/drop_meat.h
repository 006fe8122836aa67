// DropMeat: leaves one object behind, before its first frame. One entry of
// ItemDropAfterDead is drawn at random and copied at the object's position +
// (-5, 5, -5) in world axes, with the object's rotation; an empty entry
// drops nothing. The component stays and does nothing more. On an enemy's
// corpse template it leaves meat where the enemy fell (the meat falls from
// above, so it carries a rigid body).
//
//   { "type": "DropMeat", "ItemDropAfterDead": [ { "template": "Meat" } ] }
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class DropMeat : public Component {
    WH_COMPONENT(DropMeat, Component)
  public:
    static constexpr Vec3 kOffset{-5, 5, -5};

    std::vector<Ref<SceneObject>> ItemDropAfterDead;

    void Start() override;
};

}  // namespace wh
