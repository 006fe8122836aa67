// EnemyStatusActive: the enemy panel's open and close by the trigger volume.
#include "survival/enemy_status_active.h"

#include "common/physics.h"
#include "survival/game_ui.h"

namespace wh {

// Both trigger callbacks hand the other collider's object to Entered or Left, which ignore
// whatever is not tagged "Player" and leave the switching to ShowPanel.
WH_REGISTER_COMPONENT(EnemyStatusActive);
void EnemyStatusActive::Describe(ClassBuilder& d) {
    d.Field("Status", &EnemyStatusActive::Status);
}

namespace {
void ShowPanel(const Ref<SceneObject>& status, bool show) {
    // The status object and the HUD panel are checked separately, so a missing one does not keep
    // the other from changing.
    if (SceneObject* s = status.get()) s->SetActive(show);
    if (GameUI* ui = GameUI::instance.get())
        if (SceneObject* panel = ui->EnemyDefination.get()) panel->SetActive(show);
}
}  // namespace

void EnemyStatusActive::Entered(const SceneObject& other) {
    if (other.CompareTag("Player")) ShowPanel(Status, true);
}

void EnemyStatusActive::Left(const SceneObject& other) {
    if (other.CompareTag("Player")) ShowPanel(Status, false);
}

void EnemyStatusActive::OnTriggerEnter(Collider& other) {
    Entered(other.object());
}

void EnemyStatusActive::OnTriggerExit(Collider& other) {
    Left(other.object());
}

}  // namespace wh
