// LevelManager: the level routine, experience gains and level-ups.
#include "survival/level_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/clock.h"
#include "common/registry.h"
#include "common/store.h"
#include "survival/hud_refs.h"
#include "survival/progress_keys.h"

namespace wh {

namespace {
// a + b held within an int: a stored level or experience near the end of the
// range stays there instead of wrapping to a negative number.
int SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

WH_REGISTER_COMPONENT(LevelManager);

Ref<LevelManager> LevelManager::instance;

void LevelManager::Describe(ClassBuilder& d) {
    d.Field("CharacterLevel", &LevelManager::CharacterLevel)
        .Field("CurrentXP", &LevelManager::CurrentXP)
        .Field("MaximumXP", &LevelManager::MaximumXP)
        .Field("plustimer", &LevelManager::plustimer)
        .Field("leveleffecttimer", &LevelManager::leveleffecttimer)
        .Field("plustimecontrol", &LevelManager::plustimecontrol)
        .Field("leveleffecttimercontrol", &LevelManager::leveleffecttimercontrol)
        .Field("MaximumXps", &LevelManager::MaximumXps)
        .Field("XPPlus", &LevelManager::XPPlus)
        .Field("LevelUpEffect", &LevelManager::LevelUpEffect)
        .Op("AddXP", &LevelManager::AddXP)
        .Op("AddLevel", &LevelManager::AddLevel);
}

void LevelManager::Awake() {
    if (!instance) instance = this;
    // Mirror the store at once: a gain that arrives before the first frame
    // must add to the saved experience, not to 0.
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        CurrentXP = store->GetInt(keys::kCurrentXP);
        CharacterLevel = store->GetInt(keys::kCharacterLevel);
    }
}

void LevelManager::AddXP(int XP) {
    SetShown(XPPlus, true);
    plustimecontrol = true;
    ProgressStore* store = ProgressStore::Of(engine());
    // The mirror can be a frame old (a level-up or a reset wrote the store
    // since); the gain goes onto what is saved.
    if (store) CurrentXP = store->GetInt(keys::kCurrentXP);
    CurrentXP = SaturatingAdd(CurrentXP, XP);
    if (store) store->SetInt(keys::kCurrentXP, CurrentXP);
}

void LevelManager::AddLevel(bool control) {
    if (!control) return;
    CharacterLevel = SaturatingAdd(CharacterLevel, 1);
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        store->SetInt(keys::kCharacterLevel, CharacterLevel);
        store->SetInt(keys::kCurrentXP, 0);
    }
    leveleffecttimercontrol = true;
    SetShown(LevelUpEffect, true);
}

void LevelManager::Update() {
    const float dt = clock().deltaTime();
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        CurrentXP = store->GetInt(keys::kCurrentXP);
        CharacterLevel = store->GetInt(keys::kCharacterLevel);
    }
    // Level n reads the n-th threshold; a level past the table keeps the last one read.
    if (CharacterLevel >= 1 && CharacterLevel <= static_cast<int>(MaximumXps.size()))
        MaximumXP = MaximumXps[static_cast<size_t>(CharacterLevel - 1)];
    // A threshold of 0 or less would be met in every frame and raise a level
    // per frame without end; such a level waits for a real threshold.
    if (MaximumXP > 0 && CurrentXP >= MaximumXP) AddLevel(true);

    if (plustimecontrol) {
        plustimer += dt;
        if (plustimer > 1) {
            SetShown(XPPlus, false);
            plustimer = 0;
            plustimecontrol = false;
        }
    }
    if (leveleffecttimercontrol) leveleffecttimer += dt;
    if (leveleffecttimer > 6) {
        SetShown(LevelUpEffect, false);
        leveleffecttimer = 0;
        leveleffecttimercontrol = false;
    }
}

}  // namespace wh
