// QuestManager: the fixed chain of quests of a game scene. One quest is
// current at a time ("QUESTNUMBERCOUNTER"); events of the current quest are
// counted into its per-quest key, the quest window announces it ("NEW TASK")
// and its completion ("TASK COMPLETED", with the experience reward and a
// rewarded advert), and closing a completion makes the next quest current and
// the animal grow. The quest log panel shows the current quest. Only the
// collectibles (QuestCollect) of the current quest show: a later quest's wait
// until it is current, and those of a quest whose collecting is over hide as
// soon as its target is reached and stay hidden after a reload.
//
// Quest indices have fixed meanings (QuestTyper): 0 water, 1 straw,
// 2 mushroom (the mate appears once it is completed), 3 infant (the birth
// counts for it; its completion stops the growth), 4 sheeps (kills of
// BlackCatDog characters), 5 cows.
//
//   QuestManager::instance->AddQuestCounter(int(QuestTyper::infant));
//   // scene data binds the quest window's close button to TaskClose.
#pragma once

#include <string>
#include <vector>

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ProgressStore;
class Text;
class Image;

enum class QuestTyper { water = 0, straw = 1, mushroom = 2, infant = 3, sheeps = 4, cows = 5 };

class QuestManager : public Component {
    WH_COMPONENT(QuestManager, Component)
  public:
    // One quest of the chain. Only `count` is stored (its per-quest key); the
    // flags live in memory and start each scene at their scene-data values.
    struct Quests {
        WH_RECORD(Quests)
        bool taked = false;           // the announcement window was closed
        bool completed = false;       // the completion window was closed
        bool completeshowed = false;  // the completion window was opened
        bool takeshowed = false;      // the announcement window was opened
        bool countcompleted = false;  // count reached countlimit
        int count = 0;
        int countlimit = 0;
        int XpReward = 0;
        std::string takeinfo;
        std::string completeinfo;
        std::string takeicon;      // picture (texture name)
        std::string completeicon;  // picture (texture name)
    };

    // The quest indices the chain itself relies on.
    static constexpr int kMateQuest = 2;    // the mate shows once it is completed
    static constexpr int kInfantQuest = 3;  // the birth; its completion stops growth

    Ref<SceneObject> MainCharacter;
    Ref<SceneObject> Woman;
    std::vector<Quests> QuestList;
    Ref<SceneObject> QuestWindow;
    Ref<Text> QuestTitle;
    Ref<Text> QuestInfo;
    Ref<Image> QuestIcon;
    int QuestNumberCounter = 0;
    // Played as one-shots on the object's sound source.
    Ref<AudioClip> Quest_Complete;
    Ref<AudioClip> Quest_Take;
    Ref<AudioClip> Click;
    // The first QuestManager created; reads as none once it is removed.
    static Ref<QuestManager> instance;
    float waitreset = 0;
    Ref<SceneObject> QuestLogWindow;
    Ref<Text> QuestNumber;
    Ref<Text> QuestDefination;

    // Counts one event for quest index a (only while a is the current quest
    // and its target is not yet reached).
    void AddQuestCounter(int a);
    // Fills the quest window (title, text, icon) for the quest at that index.
    void QuestDefinations(int quest);
    // The quest window's close button.
    void TaskClose();
    // Clears the stored quest progress (index, counts, "FIRSTPLAY").
    void ResetData();

    // Whether collecting for quest `index` is over in the stored progress: it
    // was closed before the current quest, or its count has reached its
    // target. False for an index outside the list.
    bool CollectingDone(int index);
    // Whether an item of quest `type` counts if touched now: it belongs to
    // the current quest and that quest still collects. Items of other quests
    // are hidden and, touched all the same, are left where they are.
    bool Collectable(int type);

    // The quest at an index, or nullptr when the index is outside the list.
    Quests* QuestAt(int index);
    // The quest at QuestNumberCounter, or nullptr.
    Quests* CurrentQuest();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // One-shot on the object's sound source; loud first sets its volume to 1.
    void PlaySound(const Ref<AudioClip>& clip, bool loud);
    void ShowRewardedAdvert();
    // A growth key as the chain can have left it: from the first-start value
    // to full size plus one step per quest (an absent or damaged key reads as
    // the first-start value); a value outside is logged once per key.
    float Growth(ProgressStore& store, int axis);
    bool growthWarned_[3] = {false, false, false};
    // Shows the collectibles of the current quest and hides every other one:
    // items of a later quest wait for it, items of a quest whose collecting
    // is over stay away, and at the scene's start as many of the current
    // quest's as it has counted already stay hidden.
    void LayOutItems();

    int itemsShownFor_ = -1;     // the quest whose items the layout shows
    bool itemsLaidOut_ = false;  // the scene's first layout is done
};

}  // namespace wh

WH_ENUM_NAMES(wh::QuestTyper, "water", "straw", "mushroom", "infant", "sheeps", "cows")
