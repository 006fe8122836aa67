// EnemyStatusActive: opens the HUD's enemy panel while the player's animal is
// inside this object's trigger volume, and closes it when it leaves. It shows
// and hides the enemy's status object (Status, carrying EnemyStatus) together
// with the HUD's EnemyDefination panel. Put it on a child of the enemy that
// holds a trigger around it (not on the enemy's own object, so that bites
// aimed at the enemy do not reach its wide volume):
//
//   { "name": "StatusRange", "components": [
//       { "type": "SphereCollider", "isTrigger": true, "radius": 4 },
//       { "type": "EnemyStatusActive", "Status": "Status" } ] }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class EnemyStatusActive : public Component {
    WH_COMPONENT(EnemyStatusActive, Component)
  public:
    Ref<SceneObject> Status;  // the enemy's status object

    // What the trigger callbacks do for the object that entered or left.
    void Entered(const SceneObject& other);
    void Left(const SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace wh
