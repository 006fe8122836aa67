// DamageManager: the base of everything that can be damaged (animals,
// destructible scenery, locked chests). Attacks, missiles and skill effects
// find one on the object they hit and call its two virtual operations without
// knowing the concrete kind:
//
//   if (auto* dm = hitObject->GetComponent<DamageManager>()) {
//       dm->ApplayDamage(amount, push, attacker);   // subclasses match
//       dm->AddParticle(hitObject->position() + Vec3{0, 1, 0});
//   }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class DamageManager : public Component {
    WH_COMPONENT(DamageManager, Component)
  public:
    // Applies `damage` hit points pushed along `dirdamge` (a force; zero when
    // the source has no direction) by `attacker` (may be none); returns the
    // damage actually taken. The base takes none.
    virtual int ApplayDamage(int damage, Vec3 dirdamge, SceneObject* attacker);
    // Shows the hit effect at `pos`. The base shows nothing.
    virtual void AddParticle(Vec3 pos);
};

}  // namespace wh
