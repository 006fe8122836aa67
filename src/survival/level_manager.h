// LevelManager: the player animal's level and experience. Both live in the
// progress store ("CHARACTERLEVEL", "CURRENTXP"); the fields mirror the store
// and are reloaded every frame. When the experience of the current level
// reaches its threshold (MaximumXps[level - 1]) the animal gains one level per
// frame, the experience restarts from 0 and LevelUpEffect shows for 6 s.
//
//   if (LevelManager* lm = LevelManager::instance.get()) lm->AddXP(25);
//   hud.XPValueText = Str(lm->CurrentXP, " / ", lm->MaximumXP);
#pragma once

#include <vector>

#include "common/object.h"

namespace wh {

class LevelManager : public Component {
    WH_COMPONENT(LevelManager, Component)
  public:
    // The first LevelManager created; reads as none once it is removed.
    static Ref<LevelManager> instance;

    int CharacterLevel = 0;
    int CurrentXP = 0;
    int MaximumXP = 0;  // threshold of the current level
    float plustimer = 0;
    float leveleffecttimer = 0;
    bool plustimecontrol = false;
    bool leveleffecttimercontrol = false;
    std::vector<int> MaximumXps;  // entry i: threshold of level i + 1
    Ref<SceneObject> XPPlus;
    Ref<SceneObject> LevelUpEffect;

    // Shows the experience indicator and adds XP to the stored experience.
    void AddXP(int XP);
    // With control true: one level up, experience 0, the level-up effect.
    void AddLevel(bool control);

    void Awake() override;
    void Update() override;
};

}  // namespace wh
