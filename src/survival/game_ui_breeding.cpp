// GameUI, breeding and offspring: the love button, the breeding bar filling
// to its top, the birth countdown and the baby that shows once it is born
// ("BABYCONTROL" = 1 in the progress store). A run has at most one baby.
#include <cmath>

#include "character/character_system.h"
#include "common/log.h"
#include "common/store.h"
#include "survival/game_ui.h"
#include "survival/hud_refs.h"
#include "survival/progress_keys.h"
#include "survival/quest_manager.h"

namespace wh {

void GameUI::PrepareBirthTimer() {
    BabyTimer = BabyBornTimeLimit;
    SetShown(BirthTimeText, false);
}

void GameUI::BabyStep() {
    const int born = StoreInt(keys::kBabyControl);
    if (born == 1) SetShown(Baby, true);
    if (born == 0) SetShown(Baby, false);
}

void GameUI::BreedingStep(float dt) {
    // The bar passed its top: the notice (and the egg of egg-laying animals)
    // shows and the countdown runs.
    if (BreedBar_Value > 1) {
        BreedBar_Value = 1;
        if (EggSystem) SetShown(BabyEgg, true);
        SetShown(NewEgg, true);
        BabyTimerControl = true;
    }
    if (BreedBar_Value > 0.98f) {
        SetShown(BreedPlus, false);
        SetShown(BreedPlusBG, false);
    }
    if (BabyTimerControl) {
        SetShown(BirthTimeText, true);
        BabyTimer -= dt;
        SetText(BirthTimeText, Str("To Birth: ", std::lround(BabyTimer)));
        // The countdown ends with one second left, so it never shows 0.
        if (BabyTimer <= 1) {
            if (QuestManager* quests = QuestManager::instance.get())
                quests->AddQuestCounter(static_cast<int>(QuestTyper::infant));
            SetStoreInt(keys::kBabyControl, 1);
            SetShown(NewEgg, false);
            BabyTimerControl = false;
            SetText(BirthTimeText, "YOU HAVE A BABY");
            birthNoticeFor_ = 0;
        }
    }
    // The birth notice is news, not a standing label: it leaves after a while.
    if (birthNoticeFor_ >= 0 && !BabyTimerControl) {
        birthNoticeFor_ += dt;
        if (birthNoticeFor_ >= kBirthNoticeSeconds) {
            SetShown(BirthTimeText, false);
            birthNoticeFor_ = -1;
        }
    }
}

void GameUI::LoveButtonPress() {
    if (StoreInt(keys::kBabyControl) != 0) return;
    Button* b = LoveButton.get();
    if (!b || !b->interactable) return;
    BreedBar_Value += 0.02f;
    if (auto* cs = CharacterSystem.get()) cs->lovecontrol = 1;
    SetShown(BreedPlus, true);
    SetShown(BreedPlusBG, true);
    plustimecontrol = true;
}

void GameUI::LoveButtonRelase() {
    if (auto* cs = CharacterSystem.get()) cs->lovecontrol = 0;
}

}  // namespace wh
