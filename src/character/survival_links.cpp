// The survival-loop calls of the character core. Until the survival loop's
// components are linked into the game these find no instance and do nothing.
#include "character/survival_links.h"

namespace wh {

void SurvivalAddXP(int) {}
void SurvivalAddQuestCounter(int) {}
void SurvivalShowDeadWindow() {}
void SurvivalHideEnemyDefination() {}

}  // namespace wh
