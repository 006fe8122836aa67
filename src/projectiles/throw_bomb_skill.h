// ThrowBombSkill: a thrown bomb. Before its first frame it pushes its own
// rigid body (if any) forward and up with Force, spinning it the same way,
// then counts Dulation seconds of game time (a pause holds the count), drops
// its DamageSkill template where it lies and removes itself. The explosion
// keeps its template's Owner and Damage.
//
//   { "type": "ThrowBombSkill", "Dulation": 2, "Force": 300, "DamageSkill": {"template": "BombBlast"} }
//   plus a Rigidbody and a collider on the same object.
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "common/routine.h"

namespace wh {

class ThrowBombSkill : public Component {
    WH_COMPONENT(ThrowBombSkill, Component)
  public:
    float Dulation = 3;            // seconds from the throw to the explosion
    Ref<SceneObject> DamageSkill;  // the explosion template
    float Force = 300;             // strength of the throw and of the spin

    void Start() override;

  private:
    Routine Countdown();
};

}  // namespace wh
