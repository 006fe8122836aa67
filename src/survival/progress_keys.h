// The saved-progress keys of a run and the procedures that write them: the
// first-start values, the quest-progress clear, the run reset and the pending
// reset raised by the main menu. Every survival component reads and writes
// the ProgressStore through these literals, so the store is the saved game.
//
//   ProgressStore* store = ProgressStore::Of(engine());   // from a component
//   if (store) WriteFirstStartValues(*store);             // before the first frame
//   store->SetInt(keys::kCurrentXP, 0);
//   std::string k = keys::QuestCountKey(3);     // "QUEST3COUNT"
#pragma once

#include <string>

namespace wh {

class ProgressStore;

namespace keys {
inline constexpr const char* kResetGame = "RESETGAME";
inline constexpr const char* kCharacter = "CHARACTER";
inline constexpr const char* kFirstPlay = "FIRSTPLAY";
inline constexpr const char* kTutorialShowed = "TUTORIALSHOWED";
inline constexpr const char* kGrowthX = "BUYUME_X";
inline constexpr const char* kGrowthY = "BUYUME_Y";
inline constexpr const char* kGrowthZ = "BUYUME_Z";
inline constexpr const char* kCharacterLevel = "CHARACTERLEVEL";
inline constexpr const char* kCurrentXP = "CURRENTXP";
inline constexpr const char* kBabyControl = "BABYCONTROL";
inline constexpr const char* kWomanControl = "WOMANCONTROL";
inline constexpr const char* kQuestNumberCounter = "QUESTNUMBERCOUNTER";
inline constexpr const char* kQuestsCompleted = "QUESTSCOMPLETED";
inline constexpr const char* kDayLength = "DAYLENGTH";
inline constexpr const char* kCurrentTime = "CURRENTTIME";
inline constexpr const char* kCurrentDay = "CURRENTDAY";
inline constexpr const char* kCurrentSeason = "CURRENTSEASON";

// "QUEST" + index in decimal (no sign, no leading zeros) + "COUNT".
// Negative indices have no key: the result is empty.
std::string QuestCountKey(int index);
}  // namespace keys

// First start of a run: if "FIRSTPLAY" reads 0, writes growth 0.7 on x, y and
// z, level 1, no mate and "FIRSTPLAY" = 1 (in that order). Returns true if it
// wrote them.
bool WriteFirstStartValues(ProgressStore& store);

// Clears the quest progress of a list of `questCount` quests: the quest index,
// every per-quest count from 0 upward, then "FIRSTPLAY".
void ClearQuestProgress(ProgressStore& store, int questCount);

// The run-reset values (after the quest progress is cleared): quests not done,
// full size, no baby, level 1 with no experience, first play and tutorial
// pending, day 0 of Summer.
void WriteResetValues(ProgressStore& store);

// Resets the run without reloading: ResetData of the QuestManager instance
// (if there is one), then WriteResetValues.
void ResetRunProgress(ProgressStore& store);

// The pending reset raised by the main menu: if "RESETGAME" reads 1, performs
// ResetRunProgress, then the first-start values of the new run (growth 0.7,
// level 1, no mate, "FIRSTPLAY" = 1), and writes "RESETGAME" = 0. Returns true
// if it did. The HUD runs it before its first frame and first thing in each
// of its frames.
bool PerformPendingReset(ProgressStore& store);

}  // namespace wh
