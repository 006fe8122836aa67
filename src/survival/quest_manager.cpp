// QuestManager: the chain routine, counting, the quest window and its close
// button, and the clear of the stored quest progress.
//
// Indices are checked before use everywhere: the list comes from scene data
// and the current index from the store, so a short list or a stale index
// (a saved index beyond a shortened list) makes the step do nothing.
#include "survival/quest_manager.h"

#include "common/ads.h"
#include "common/audio.h"
#include "common/log.h"
#include "common/scene.h"
#include "common/store.h"
#include "common/ui.h"
#include "survival/hud_refs.h"
#include "survival/level_manager.h"
#include "survival/progress_keys.h"
#include "survival/quest_collect.h"

namespace wh {

namespace {
// Growth of the chain: the first-start size, the full size the resets
// write, and the step added when a quest closes before the infant quest.
constexpr float kFirstStartGrowth = 0.7f;
constexpr float kFullGrowth = 1.0f;
constexpr float kGrowthStep = 0.1f;
constexpr const char* kGrowthKeys[3] = {keys::kGrowthX, keys::kGrowthY, keys::kGrowthZ};
}  // namespace

WH_REGISTER_COMPONENT(QuestManager);

float QuestManager::Growth(ProgressStore& store, int axis) {
    const char* key = kGrowthKeys[axis];
    const float v = store.GetFloat(key);
    const float most = kFullGrowth + kGrowthStep * static_cast<float>(QuestList.size());
    // A store edited or damaged by hand can hold any number: 0 (absent) would
    // make the animal invisible, a negative one mirror it, a huge one a giant
    // whose child transforms are no longer finite.
    if (v >= kFirstStartGrowth - 1e-4f && v <= most + 1e-4f) return v;
    const float clamped = v > most ? most : kFirstStartGrowth;
    if (!growthWarned_[axis]) {
        growthWarned_[axis] = true;
        Log::Warn(Str("progress store: growth ", key, " reads ", v, ", which the quest chain cannot reach (",
                      kFirstStartGrowth, " to ", most, "); the animal grows from ", clamped));
    }
    return clamped;
}

Ref<QuestManager> QuestManager::instance;

void QuestManager::Describe(ClassBuilder& d) {
    d.Field("MainCharacter", &QuestManager::MainCharacter)
        .Field("Woman", &QuestManager::Woman)
        .Field("QuestList", &QuestManager::QuestList)
        .Field("QuestWindow", &QuestManager::QuestWindow)
        .Field("QuestTitle", &QuestManager::QuestTitle)
        .Field("QuestInfo", &QuestManager::QuestInfo)
        .Field("QuestIcon", &QuestManager::QuestIcon)
        .Field("QuestNumberCounter", &QuestManager::QuestNumberCounter)
        .Field("Quest_Complete", &QuestManager::Quest_Complete)
        .Field("Quest_Take", &QuestManager::Quest_Take)
        .Field("Click", &QuestManager::Click)
        .Field("waitreset", &QuestManager::waitreset)
        .Field("QuestLogWindow", &QuestManager::QuestLogWindow)
        .Field("QuestNumber", &QuestManager::QuestNumber)
        .Field("QuestDefination", &QuestManager::QuestDefination)
        .Op("AddQuestCounter", &QuestManager::AddQuestCounter)
        .Op("QuestDefinations", &QuestManager::QuestDefinations)
        .Op("TaskClose", &QuestManager::TaskClose)
        .Op("ResetData", &QuestManager::ResetData);
}

// ---- the quest record in scene data ---------------------------------------

WH_REGISTER_RECORD(QuestManager::Quests);
void QuestManager::Quests::Describe(Builder& d) {
    using Q = QuestManager::Quests;
    d.Field("taked", &Q::taked)
        .Field("completed", &Q::completed)
        .Field("completeshowed", &Q::completeshowed)
        .Field("takeshowed", &Q::takeshowed)
        .Field("countcompleted", &Q::countcompleted)
        .Field("count", &Q::count)
        .Field("countlimit", &Q::countlimit)
        .Field("XpReward", &Q::XpReward)
        .Field("takeinfo", &Q::takeinfo)
        .Field("completeinfo", &Q::completeinfo)
        .Field("takeicon", &Q::takeicon)
        .Field("completeicon", &Q::completeicon);
}

// ---- the chain --------------------------------------------------------------

QuestManager::Quests* QuestManager::QuestAt(int index) {
    if (index < 0 || index >= static_cast<int>(QuestList.size())) return nullptr;
    return &QuestList[static_cast<size_t>(index)];
}

QuestManager::Quests* QuestManager::CurrentQuest() {
    return QuestAt(QuestNumberCounter);
}

void QuestManager::Awake() {
    if (!instance) instance = this;
    // Mirror the stored progress at once: an event counted before the first
    // frame (a collectible touched in the first physics step) must add to the
    // saved count of the saved current quest, not to 0.
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        // Each start of a game scene keeps the saved game as it stands, the
        // last good state, as a backup beside the store.
        store->KeepBackup();
        QuestNumberCounter = store->GetInt(keys::kQuestNumberCounter);
        for (size_t i = 0; i < QuestList.size(); ++i)
            QuestList[i].count = store->GetInt(keys::QuestCountKey(static_cast<int>(i)));
    }
}

void QuestManager::Start() {
    if (ProgressStore* store = ProgressStore::Of(engine())) WriteFirstStartValues(*store);
    LayOutItems();
}

void QuestManager::Update() {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store) return;

    // Quest log only once the tutorial is over.
    const int tutorial = store->GetInt(keys::kTutorialShowed);
    if (tutorial == 0) SetShown(QuestLogWindow, false);
    if (tutorial == 1) SetShown(QuestLogWindow, true);

    // The mate, for good once the mushroom quest is completed.
    if (store->GetInt(keys::kWomanControl) == 0) SetShown(Woman, false);
    if (const Quests* mate = QuestAt(kMateQuest); mate && mate->completed)
        store->SetInt(keys::kWomanControl, 1);
    if (store->GetInt(keys::kWomanControl) == 1) SetShown(Woman, true);

    // Growth.
    if (SceneObject* animal = MainCharacter.get())
        animal->SetLocalScale({Growth(*store, 0), Growth(*store, 1), Growth(*store, 2)});

    QuestNumberCounter = store->GetInt(keys::kQuestNumberCounter);
    if (QuestNumberCounter != itemsShownFor_) LayOutItems();
    if (Quests* q = CurrentQuest()) {
        q->count = store->GetInt(keys::QuestCountKey(QuestNumberCounter));

        SetText(QuestDefination,
                q->takeinfo + ": " + std::to_string(q->count) + " / " + std::to_string(q->countlimit));
        SetText(QuestNumber, "Quest:  " + std::to_string(QuestNumberCounter + 1));

        if (!q->taked && !q->takeshowed && tutorial == 1) {
            QuestDefinations(QuestNumberCounter);
            SetShown(QuestWindow, true);
            q->takeshowed = true;
            PlaySound(Quest_Take, true);
        }
        if (q->taked && q->countcompleted && !q->completeshowed) {
            QuestDefinations(QuestNumberCounter);
            SetShown(QuestWindow, true);
            q->completeshowed = true;
            PlaySound(Quest_Complete, true);
            if (LevelManager* lm = LevelManager::instance.get()) lm->AddXP(q->XpReward);
        }
        if (q->count == q->countlimit && !q->countcompleted) {
            q->countcompleted = true;
            LayOutItems();  // what is left of its items goes
        }
    }

    if (!QuestList.empty()) {
        const Quests& last = QuestList.back();
        if (last.countcompleted) {
            SetText(QuestNumber, "Perfect!");
            SetText(QuestDefination, "All quests completed.");
        }
        if (last.completed) store->SetInt(keys::kQuestsCompleted, 1);
    }
    if (store->GetInt(keys::kQuestsCompleted) == 1) {
        SetShown(QuestWindow, false);
        SetText(QuestNumber, "Completed");
        SetText(QuestDefination, "Congragulations! All quests completed. Try to stay survive.");
    }
}

void QuestManager::AddQuestCounter(int a) {
    Quests* q = CurrentQuest();
    if (!q || q->count == q->countlimit || a != QuestNumberCounter) return;
    q->count += 1;
    if (ProgressStore* store = ProgressStore::Of(engine()))
        store->SetInt(keys::QuestCountKey(QuestNumberCounter), q->count);
}

void QuestManager::QuestDefinations(int quest) {
    Quests* q = QuestAt(quest);
    if (!q) return;
    if (!q->taked) {
        SetText(QuestTitle, "NEW TASK");
        SetText(QuestInfo, q->takeinfo);
        if (Image* icon = QuestIcon.get()) icon->sprite = q->takeicon;
    }
    if (q->taked && !q->completed) {
        SetText(QuestTitle, "TASK COMPLETED");
        ShowRewardedAdvert();
        SetText(QuestInfo, q->completeinfo);
        if (Image* icon = QuestIcon.get()) icon->sprite = q->completeicon;
    }
}

void QuestManager::TaskClose() {
    PlaySound(Click, false);
    SetShown(QuestWindow, false);
    Quests* q = CurrentQuest();
    if (!q) return;
    if (!q->taked) q->taked = true;
    if (!q->completeshowed) return;  // an announcement was closed
    q->completed = true;
    if (q == &QuestList.back()) return;  // the last quest stays current

    ProgressStore* store = ProgressStore::Of(engine());
    if (!store) return;
    QuestNumberCounter += 1;
    store->SetInt(keys::kQuestNumberCounter, QuestNumberCounter);
    const Quests* infant = QuestAt(kInfantQuest);
    if (!(infant && infant->completed)) {
        for (int axis = 0; axis < 3; ++axis)
            store->SetFloat(kGrowthKeys[axis], Growth(*store, axis) + kGrowthStep);
    }
}

bool QuestManager::CollectingDone(int index) {
    const Quests* q = QuestAt(index);
    ProgressStore* store = ProgressStore::Of(engine());
    if (!q || !store) return false;
    if (index < store->GetInt(keys::kQuestNumberCounter)) return true;
    return store->GetInt(keys::QuestCountKey(index)) >= q->countlimit;
}

bool QuestManager::Collectable(int type) {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store || store->GetInt(keys::kResetGame) == 1) return false;
    return type == store->GetInt(keys::kQuestNumberCounter) && !CollectingDone(type);
}

void QuestManager::LayOutItems() {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store) return;
    // A reset raised by the menu clears the progress in the HUD's first
    // frame: the layout waits for the run that starts over.
    if (store->GetInt(keys::kResetGame) == 1) return;
    const int current = store->GetInt(keys::kQuestNumberCounter);
    // Which items of the current quest were taken is not stored, only how
    // many: after a load that many stay hidden, the first in scene order.
    // Within a scene a taken item is gone, so a later layout counts none.
    int takenLeft = 0;
    if (!itemsLaidOut_ && !CollectingDone(current)) takenLeft = store->GetInt(keys::QuestCountKey(current));
    for (QuestCollect* item : scene().FindAll<QuestCollect>(true)) {
        SceneObject& o = item->object();
        if (o.isBeingDestroyed()) continue;
        const int type = static_cast<int>(item->QuestType);
        bool show = type == current && !CollectingDone(type);
        if (show && takenLeft > 0) {
            show = false;
            --takenLeft;
        }
        o.SetActive(show);
    }
    itemsLaidOut_ = true;
    itemsShownFor_ = current;
}

void QuestManager::PlaySound(const Ref<AudioClip>& clip, bool loud) {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) return;
    if (loud) source->volume = 1;
    source->PlayOneShot(clip);
}

void QuestManager::ShowRewardedAdvert() {
    Adverts::Show(engine(), "rewardedVideo");
}

void QuestManager::ResetData() {
    if (ProgressStore* store = ProgressStore::Of(engine()))
        ClearQuestProgress(*store, static_cast<int>(QuestList.size()));
}

}  // namespace wh
