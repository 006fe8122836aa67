// The key table's procedures: first-start values, the quest-progress clear,
// the run reset and the pending reset. The order of the writes is the order
// the saved game expects; nothing else is written.
#include "survival/progress_keys.h"

#include "common/store.h"
#include "survival/quest_manager.h"

namespace wh {

namespace keys {
std::string QuestCountKey(int index) {
    if (index < 0) return {};
    return "QUEST" + std::to_string(index) + "COUNT";
}
}  // namespace keys

namespace {
// The animal's size is kept as three equal growth factors.
void SetGrowth(ProgressStore& store, float g) {
    store.SetFloat(keys::kGrowthX, g);
    store.SetFloat(keys::kGrowthY, g);
    store.SetFloat(keys::kGrowthZ, g);
}
}  // namespace

bool WriteFirstStartValues(ProgressStore& store) {
    if (store.GetInt(keys::kFirstPlay) != 0) return false;
    SetGrowth(store, 0.7f);
    store.SetInt(keys::kCharacterLevel, 1);
    store.SetInt(keys::kWomanControl, 0);
    store.SetInt(keys::kFirstPlay, 1);
    return true;
}

void ClearQuestProgress(ProgressStore& store, int questCount) {
    store.SetInt(keys::kQuestNumberCounter, 0);
    for (int i = 0; i < questCount; ++i) store.SetInt(keys::QuestCountKey(i), 0);
    store.SetInt(keys::kFirstPlay, 0);
}

void WriteResetValues(ProgressStore& store) {
    store.SetInt(keys::kQuestsCompleted, 0);
    SetGrowth(store, 1.0f);
    store.SetInt(keys::kBabyControl, 0);
    store.SetInt(keys::kCurrentXP, 0);
    store.SetInt(keys::kCharacterLevel, 1);
    store.SetInt(keys::kFirstPlay, 0);
    store.SetInt(keys::kTutorialShowed, 0);
    store.SetInt(keys::kCurrentDay, 0);
    store.SetInt(keys::kCurrentSeason, 0);
}

void ResetRunProgress(ProgressStore& store) {
    if (QuestManager* qm = QuestManager::instance.get()) qm->ResetData();
    WriteResetValues(store);
}

bool PerformPendingReset(ProgressStore& store) {
    if (store.GetInt(keys::kResetGame) != 1) return false;
    ResetRunProgress(store);
    // The new run starts here and now: its first-start values are written at
    // once, so the next start of a game scene finds "FIRSTPLAY" set and keeps
    // the level and growth earned after the choice.
    WriteFirstStartValues(store);
    store.SetInt(keys::kResetGame, 0);
    return true;
}

}  // namespace wh
