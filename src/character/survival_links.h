// The calls the character core makes into the survival loop of a game scene:
// experience, the task counter and the HUD's death and enemy panels. Each one
// goes to the scene's one-per-scene instance and does nothing when there is
// none (a test scene, the playground). Each is one call into src/survival/.
#pragma once

namespace wh {

// LevelManager.instance.AddXP(xp)
void SurvivalAddXP(int xp);
// QuestManager.instance.AddQuestCounter(task)
void SurvivalAddQuestCounter(int task);
// Shows GameUI.instance's DeadWindow panel.
void SurvivalShowDeadWindow();
// When the player's settings make death wake the animal in its den: it is
// back on its feet there with half its needs (GameUI.instance), and true.
bool SurvivalWakeInDen();
// Hides GameUI.instance's EnemyDefination panel.
void SurvivalHideEnemyDefination();
// LevelManager.instance.CharacterLevel, at least 1 (1 without a level system).
int SurvivalCharacterLevel();

}  // namespace wh
