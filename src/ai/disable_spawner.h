// DisableSpawner: switches every active EnemySpawner of the scene off when the
// scene starts (their objects are hidden; enemies already out stay). The
// playground binds its operations to a key and a button so enemies can be
// turned off and on again while playing:
//   { "type": "DisableSpawner" }
//   ... "op": "ToggleSpawners"   (or "EnableSpawners" / "DisableSpawners")
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class EnemySpawner;

class DisableSpawner : public Component {
    WH_COMPONENT(DisableSpawner, Component)
  public:
    // Controls for scene data: turn the spawners this switch knows on or off.
    void EnableSpawners() { ActiveEnemySpawner(true); }
    void DisableSpawners() { ActiveEnemySpawner(false); }
    void ToggleSpawners() { ActiveEnemySpawner(!spawnersOn_); }
    bool spawnersOn() const { return spawnersOn_; }

    void Start() override;

  private:
    // Sets the active flag of the objects of the spawners. Switching off takes
    // the ones active now; they are remembered, so switching on finds them
    // again although hidden objects are not found by the scene's searches.
    void ActiveEnemySpawner(bool eneble);
    std::vector<Ref<EnemySpawner>> known_;
    bool spawnersOn_ = true;
};

}  // namespace wh
