// The survival-loop calls of the character core, through the scene's
// one-per-scene instances; each does nothing when the instance is missing.
#include "character/survival_links.h"

#include "survival/game_ui.h"
#include "survival/level_manager.h"
#include "survival/quest_manager.h"

namespace wh {

void SurvivalAddXP(int xp) {
    if (LevelManager* lm = LevelManager::instance.get()) lm->AddXP(xp);
}

void SurvivalAddQuestCounter(int task) {
    if (QuestManager* qm = QuestManager::instance.get()) qm->AddQuestCounter(task);
}

void SurvivalShowDeadWindow() {
    if (GameUI* ui = GameUI::instance.get())
        if (SceneObject* w = ui->DeadWindow.get()) w->SetActive(true);
}

bool SurvivalWakeInDen() {
    GameUI* ui = GameUI::instance.get();
    return ui && ui->WakeInDen();
}

void SurvivalHideEnemyDefination() {
    if (GameUI* ui = GameUI::instance.get())
        if (SceneObject* p = ui->EnemyDefination.get()) p->SetActive(false);
}

int SurvivalCharacterLevel() {
    const LevelManager* lm = LevelManager::instance.get();
    return lm && lm->CharacterLevel > 1 ? lm->CharacterLevel : 1;
}

}  // namespace wh
