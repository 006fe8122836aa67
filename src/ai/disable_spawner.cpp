// DisableSpawner: the switch that hides and shows the scene's spawners.
#include "ai/disable_spawner.h"

#include "ai/enemy_spawner.h"
#include "common/scene.h"

namespace wh {

// Merges the spawners found now into known_ without duplicates, then sets one flag on the whole
// list; Start and the three operations all go through ActiveEnemySpawner.
WH_REGISTER_COMPONENT(DisableSpawner);
void DisableSpawner::Describe(ClassBuilder& d) {
    d.Op("EnableSpawners", &DisableSpawner::EnableSpawners)
        .Op("DisableSpawners", &DisableSpawner::DisableSpawners)
        .Op("ToggleSpawners", &DisableSpawner::ToggleSpawners);
}

void DisableSpawner::Start() {
    ActiveEnemySpawner(false);
}

void DisableSpawner::ActiveEnemySpawner(bool eneble) {
    for (EnemySpawner* s : scene().FindAll<EnemySpawner>()) {
        bool seen = false;
        for (const Ref<EnemySpawner>& k : known_) seen = seen || k.get() == s;
        if (!seen) known_.emplace_back(s);
    }
    // Entries whose spawner is gone yield null and are skipped; they stay in the list.
    for (const Ref<EnemySpawner>& k : known_)
        if (EnemySpawner* s = k.get()) s->gameObject()->SetActive(eneble);
    spawnersOn_ = eneble;
}

}  // namespace wh
