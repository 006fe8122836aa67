// The quest chain: counting, announcement and completion windows, rewards,
// growth, the mate, the last quest and the all-done texts, collectibles (and
// which of them show again when the game scene is reloaded), and lists or
// stored indices that do not fit each other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/ads.h"
#include "common/audio.h"
#include "common/physics.h"
#include "load_scene.h"
#include "survival/keys_fixture.h"
#include "survival/level_manager.h"
#include "survival/quest_collect.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

using namespace keys;

class QuestTest : public SurvivalTest {
  protected:
    void Build(int quests = 6) {
        engine.NewScene("Game");
        Scene& s = scene();
        animal = s.CreateObject("Fox");
        animal->SetTag("Player");
        woman = s.CreateObject("Woman");
        window = s.CreateObject("QuestWindow");
        title = Label("Title", window);
        info = Label("Info", window);
        icon = s.CreateObject("Icon", window)->AddComponent<Image>();
        window->SetActive(false);
        log = s.CreateObject("QuestLog");
        number = Label("Number", log);
        definition = Label("Definition", log);
        levels = s.CreateObject("Levels")->AddComponent<LevelManager>();
        levels->MaximumXps = {1000, 2000};
        qm = s.CreateObject("Quests")->AddComponent<QuestManager>();
        qm->MainCharacter = animal;
        qm->Woman = woman;
        qm->QuestWindow = window;
        qm->QuestTitle = title;
        qm->QuestInfo = info;
        qm->QuestIcon = icon;
        qm->QuestLogWindow = log;
        qm->QuestNumber = number;
        qm->QuestDefination = definition;
        for (int i = 0; i < quests; ++i) {
            QuestManager::Quests q;
            q.countlimit = i == 3 ? 1 : 3;
            q.XpReward = 10 * (i + 1);
            q.takeinfo = "Task " + std::to_string(i);
            q.completeinfo = "Done " + std::to_string(i);
            q.takeicon = "take" + std::to_string(i);
            q.completeicon = "done" + std::to_string(i);
            qm->QuestList.push_back(q);
        }
        engine.Start();
    }
    void Frame() { engine.Frame(0.02f); }
    void TutorialDone() { store().SetInt(kTutorialShowed, 1); }
    // Plays the current quest through: close the announcement, reach the
    // target, close the completion.
    void PlayCurrentQuest() {
        Frame();  // announcement
        qm->TaskClose();
        const int i = qm->QuestNumberCounter;
        for (int n = 0; n < qm->QuestList[static_cast<size_t>(i)].countlimit; ++n) qm->AddQuestCounter(i);
        Frame();  // target reached
        Frame();  // completion announced
        qm->TaskClose();
        Frame();
    }
    Vec3 Scale() const { return animal->localScale(); }

    SceneObject *animal = nullptr, *woman = nullptr, *window = nullptr, *log = nullptr;
    Text *title = nullptr, *info = nullptr, *number = nullptr, *definition = nullptr;
    Image* icon = nullptr;
    LevelManager* levels = nullptr;
    QuestManager* qm = nullptr;
};

TEST_F(QuestTest, CountsOnlyTheCurrentQuestUpToItsTargetEvenBeforeTheTutorialEnds) {
    Build();
    Frame();
    EXPECT_FALSE(log->activeSelf()) << "no quest log during the tutorial";
    EXPECT_FALSE(window->activeSelf()) << "no announcement during the tutorial";
    qm->AddQuestCounter(1);  // straw while water is current
    EXPECT_EQ(Int(QuestCountKey(1)), 0);
    for (int n = 0; n < 5; ++n) qm->AddQuestCounter(0);
    EXPECT_EQ(Int(QuestCountKey(0)), 3) << "never past the target";
    Frame();
    EXPECT_EQ(definition->text, "Task 0: 3 / 3");
    EXPECT_EQ(number->text, "Quest:  1");
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(QuestTest, AnnouncementCompletionRewardAndGrowth) {
    Build();
    Frame();  // first start: scale 0.7
    EXPECT_FLOAT_EQ(Scale().x, 0.7f);
    TutorialDone();
    Frame();
    EXPECT_TRUE(log->activeSelf());
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(title->text, "NEW TASK");
    EXPECT_EQ(info->text, "Task 0");
    EXPECT_EQ(icon->sprite, "take0");
    qm->TaskClose();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(qm->QuestList[0].taked);
    Frame();
    EXPECT_FALSE(window->activeSelf()) << "announced once";

    Adverts::ClearRequests(engine);
    for (int n = 0; n < 3; ++n) qm->AddQuestCounter(0);
    Frame();
    EXPECT_EQ(definition->text, "Task 0: 3 / 3");
    EXPECT_FALSE(window->activeSelf()) << "the completion opens a frame after the target";
    EXPECT_TRUE(Adverts::Requests(engine).empty());
    Frame();
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(title->text, "TASK COMPLETED");
    EXPECT_EQ(info->text, "Done 0");
    EXPECT_EQ(icon->sprite, "done0");
    EXPECT_EQ(Int(kCurrentXP), 10) << "the reward comes with the completion window";
    ASSERT_EQ(Adverts::Requests(engine).size(), 1u);
    EXPECT_EQ(Adverts::Requests(engine)[0].placement, "rewardedVideo");
    Frame();
    EXPECT_EQ(Int(kCurrentXP), 10) << "rewarded once";

    qm->TaskClose();
    EXPECT_EQ(Int(kQuestNumberCounter), 1);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.8f);
    EXPECT_FLOAT_EQ(Float(kGrowthZ), 0.8f);
    Frame();
    EXPECT_FLOAT_EQ(Scale().y, 0.8f);
    EXPECT_EQ(number->text, "Quest:  2");
    EXPECT_TRUE(window->activeSelf()) << "the next quest is announced";
    EXPECT_EQ(info->text, "Task 1");
}

TEST_F(QuestTest, MateAfterTheMushroomQuestAndGrowthStopsWithTheInfant) {
    Build();
    Frame();
    TutorialDone();
    EXPECT_FALSE(woman->activeSelf());
    PlayCurrentQuest();  // water
    PlayCurrentQuest();  // straw
    EXPECT_FALSE(woman->activeSelf());
    EXPECT_EQ(Int(kWomanControl), 0);
    PlayCurrentQuest();  // mushroom
    EXPECT_EQ(Int(kWomanControl), 1);
    EXPECT_TRUE(woman->activeSelf());
    EXPECT_NEAR(Scale().x, 1.0f, 1e-5f);
    PlayCurrentQuest();  // infant: its own close no longer grows
    PlayCurrentQuest();  // sheeps
    EXPECT_NEAR(Float(kGrowthX), 1.0f, 1e-5f);
    EXPECT_EQ(Int(kQuestNumberCounter), 5);
    EXPECT_EQ(Int(kCurrentXP), 10 + 20 + 30 + 40 + 50);

    // After a scene load the flags start false: the mate stays, and a quest
    // closed after the load grows the animal again.
    Build();
    TutorialDone();
    Frame();
    EXPECT_TRUE(woman->activeSelf());
    store().SetInt(kQuestNumberCounter, 4);
    PlayCurrentQuest();
    EXPECT_NEAR(Float(kGrowthX), 1.1f, 1e-5f);
}

TEST_F(QuestTest, LastQuestAndAllDone) {
    Build();
    Frame();
    TutorialDone();
    store().SetInt(kQuestNumberCounter, 5);
    Frame();
    qm->TaskClose();
    for (int n = 0; n < 3; ++n) qm->AddQuestCounter(5);
    Frame();
    EXPECT_EQ(number->text, "Perfect!");
    EXPECT_EQ(definition->text, "All quests completed.");
    Frame();
    EXPECT_EQ(title->text, "TASK COMPLETED");
    qm->TaskClose();
    EXPECT_EQ(Int(kQuestNumberCounter), 5) << "the index stays on the last quest";
    EXPECT_EQ(Int(kQuestsCompleted), 0);
    Frame();
    EXPECT_EQ(Int(kQuestsCompleted), 1);
    EXPECT_EQ(number->text, "Completed");
    EXPECT_EQ(definition->text, "Congragulations! All quests completed. Try to stay survive.");
    EXPECT_FALSE(window->activeSelf());

    // Next scene: the last quest is announced again but hidden at once.
    Build();
    TutorialDone();
    Frame();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(number->text, "Completed");
}

// Only the current quest's items are taken. One of a later quest touched on
// the way (before the scene hid it, or from a script) is neither counted nor
// removed: it waits for its own quest.
TEST_F(QuestTest, CollectiblesCountForTheirTypeAndOthersAreLeftForTheirQuest) {
    Build();
    Frame();
    auto collect = [&](QuestTyper type, bool destroy) {
        auto* c = scene().CreateObject("Collectible")->AddComponent<QuestCollect>();
        c->QuestType = type;
        c->isDestroy = destroy;
        return c;
    };
    QuestCollect* straw = collect(QuestTyper::straw, true);
    QuestCollect* water = collect(QuestTyper::water, false);
    QuestCollect* water2 = collect(QuestTyper::water, true);
    Ref<SceneObject> strawObj(straw->gameObject()), waterObj(water->gameObject()),
        water2Obj(water2->gameObject());
    SceneObject* enemy = scene().CreateObject("Cat");
    enemy->SetTag("Enemy");

    water2->Touched(*enemy);  // not the player: nothing
    straw->Touched(*animal);
    water->Touched(*animal);
    Frame();
    EXPECT_EQ(Int(QuestCountKey(1)), 0) << "straw is not the current quest";
    EXPECT_EQ(Int(QuestCountKey(0)), 1);
    EXPECT_TRUE(strawObj) << "a later quest's item stays for its quest";
    EXPECT_TRUE(waterObj) << "kept without isDestroy";
    EXPECT_TRUE(water2Obj);
    water2->Touched(*animal);
    Frame();
    EXPECT_EQ(Int(QuestCountKey(0)), 2);
    EXPECT_FALSE(water2Obj);
    // The straw counts once its quest is current.
    store().SetInt(kQuestNumberCounter, 1);
    Frame();
    straw->Touched(*animal);
    Frame();
    EXPECT_EQ(Int(QuestCountKey(1)), 1);
    EXPECT_FALSE(strawObj);
}

TEST_F(QuestTest, WalkingIntoACollectibleVolumeCountsIt) {
    Build();
    Frame();
    SceneObject* drop = scene().CreateObject("WaterDrop");
    drop->SetPosition({0, 0, 3});
    drop->AddComponent<SphereCollider>()->isTrigger = true;
    auto* collect = drop->AddComponent<QuestCollect>();
    collect->QuestType = QuestTyper::water;
    collect->isDestroy = true;
    Ref<SceneObject> dropRef(drop);
    auto* mover = animal->AddComponent<CharacterController>();
    mover->radius = 0.4f;
    mover->height = 1.2f;
    Frame();
    EXPECT_EQ(Int(QuestCountKey(0)), 0) << "still out of reach";
    for (int i = 0; i < 30; ++i) {
        mover->Move({0, 0, 0.1f});
        Frame();
    }
    EXPECT_EQ(Int(QuestCountKey(0)), 1);
    EXPECT_FALSE(dropRef) << "picked up";
}

// The player's animal starts the scene standing in a collectible: the touch
// comes in the first physics step, before the manager's first frame, and
// must add to the saved count of the saved current quest. The scene comes
// from scene data, as in the game, so the manager wakes with its quest list.
TEST_F(SurvivalTest, ACollectibleTouchedBeforeTheFirstFrameAddsToTheStoredCount) {
    struct Case {
        int quest, stored;
        const char* type;
    };
    for (const Case c : {Case{0, 2, "water"}, Case{2, 1, "mushroom"}}) {
        store().SetInt(kQuestNumberCounter, c.quest);
        store().SetInt(QuestCountKey(c.quest), c.stored);
        // The items already counted stand far off (a reload keeps that many
        // away); the one under the fox is still there.
        std::string taken;
        for (int i = 0; i < c.stored; ++i)
            taken += R"({"name": "Taken)" + std::to_string(i) + R"(", "position": [50, 0, 0], "components": [
                {"type": "SphereCollider", "isTrigger": true, "radius": 1},
                {"type": "QuestCollect", "QuestType": ")" +
                     std::string(c.type) + R"("}]},)";
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.LoadSceneFromText(R"({"name": "T", "objects": [
            {"name": "Fox", "tag": "Player",
             "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.2}]},)" +
                                                 taken + R"(
            {"name": "Drop", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1},
                                            {"type": "QuestCollect", "QuestType": ")" +
                                                 std::string(c.type) + R"(", "isDestroy": true}]},
            {"name": "Quests", "components": [{"type": "QuestManager", "QuestList": [
                {"countlimit": 5}, {"countlimit": 5}, {"countlimit": 5}, {"countlimit": 1}]}]}]})",
                                             "quest_first_step_test.json", &errors))
            << (errors.empty() ? "" : errors[0]);
        auto* qm = scene().FindFirst<QuestManager>();
        ASSERT_NE(qm, nullptr);
        engine.Frame(0.02f);
        EXPECT_FALSE(scene().FindByPath("Drop")) << c.type << ": touched and removed";
        EXPECT_EQ(Int(QuestCountKey(c.quest)), c.stored + 1) << c.type;
        EXPECT_EQ(qm->QuestList[static_cast<size_t>(c.quest)].count, c.stored + 1) << c.type;
    }
}

TEST_F(QuestTest, ShortListsAndStaleIndicesDoNothing) {
    // Two quests: no mushroom or infant quest to look at.
    Build(2);
    Frame();
    TutorialDone();
    PlayCurrentQuest();
    EXPECT_EQ(Int(kWomanControl), 0);
    EXPECT_NEAR(Float(kGrowthX), 0.8f, 1e-5f);

    // A stored index beyond the list (a list shortened since the save).
    store().SetInt(kQuestNumberCounter, 9);
    Frame();
    qm->AddQuestCounter(9);
    qm->QuestDefinations(9);
    qm->QuestDefinations(-1);
    qm->TaskClose();
    Frame();
    EXPECT_EQ(Int(kQuestNumberCounter), 9);
    EXPECT_EQ(Int(QuestCountKey(9)), 0);

    // No quests at all.
    Build(0);
    TutorialDone();
    Frame();
    qm->AddQuestCounter(0);
    qm->TaskClose();
    Frame();
    EXPECT_EQ(Int(kQuestsCompleted), 0);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

TEST_F(SurvivalTest, QuestsTemplateHoldsTheSixQuestsInTypeOrder) {
    ASSERT_TRUE(LoadTemplate("Quests"));
    auto* qm = scene().FindFirst<QuestManager>();
    ASSERT_NE(qm, nullptr);
    ASSERT_EQ(qm->QuestList.size(), 6u);
    for (const auto& q : qm->QuestList) {
        EXPECT_GT(q.countlimit, 0) << q.takeinfo;
        EXPECT_GT(q.XpReward, 0) << q.takeinfo;
        EXPECT_FALSE(q.takeinfo.empty());
        EXPECT_FALSE(q.completeinfo.empty());
        EXPECT_FALSE(q.taked || q.completed || q.takeshowed || q.completeshowed || q.countcompleted);
    }
    EXPECT_EQ(qm->QuestList[static_cast<int>(QuestTyper::infant)].countlimit, 1) << "one baby per run";
    EXPECT_NE(qm->GetComponent<AudioSource>(), nullptr) << "the quest sounds need a source";
}

// The game scene reloaded with its progress kept: the items of a quest whose
// collecting is over never come back, as many of the current quest's as were
// counted stay away, and a reset from the menu lays them all out again.
class QuestItemsTest : public SurvivalTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadsScene(engine, "Game"));
        store().SetInt(keys::kTutorialShowed, 1);
        Frame();
    }
    void Frame() { engine.Frame(0.02f); }
    void Reload() {
        engine.ReloadScene();
        Frame();  // the load, at the end of the frame
        Frame();  // the new scene's first frame
    }
    SceneObject* Item(const std::string& name) { return scene().FindByPath("Collectibles/" + name); }
    void Take(const std::string& name) {
        SceneObject* player = scene().FindByPath("Player");
        ASSERT_NE(player, nullptr);
        SceneObject* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        item->GetComponent<QuestCollect>()->Touched(*player);
    }
    // Items of a kind in the scene: how many there are and how many show.
    std::pair<int, int> Items(const std::string& prefix) {
        int all = 0, shown = 0;
        for (SceneObject* o : scene().FindByPath("Collectibles")->children())
            if (o->name().rfind(prefix, 0) == 0 && !o->isBeingDestroyed()) {
                ++all;
                shown += o->activeSelf() ? 1 : 0;
            }
        return {all, shown};
    }
    QuestManager* Quests() { return scene().FindByPath("Quests")->GetComponent<QuestManager>(); }
};

TEST_F(QuestItemsTest, OnlyTheCurrentQuestsItemsShowAndReloadsKeepWhatWasTaken) {
    using P = std::pair<int, int>;
    EXPECT_EQ(Items("WaterDrop"), P(9, 9));
    EXPECT_EQ(Items("Straw"), P(12, 0)) << "a later quest's items wait";
    EXPECT_EQ(Items("Mushroom"), P(9, 0));
    EXPECT_EQ(Items("Calf"), P(6, 0));
    // Wandering over a later quest's item neither counts nor strips it.
    Take("Straw0");
    Frame();
    EXPECT_EQ(Int(keys::QuestCountKey(1)), 0);
    EXPECT_EQ(Items("Straw"), P(12, 0));
    for (int i = 0; i < 5; ++i) Take("WaterDrop" + std::to_string(i));
    Quests()->TaskClose();  // the announcement
    Frame();                // target reached
    EXPECT_EQ(Items("WaterDrop"), P(4, 0)) << "the drops left over hide with the target";
    Frame();  // completion announced
    Quests()->TaskClose();
    ASSERT_EQ(Int(keys::kQuestNumberCounter), 1);
    Frame();
    EXPECT_EQ(Items("Straw"), P(12, 12)) << "the next quest's items show as it becomes current";
    EXPECT_EQ(Items("Mushroom"), P(9, 0));

    Reload();
    EXPECT_EQ(Items("WaterDrop"), P(9, 0)) << "the water quest is done";
    EXPECT_EQ(Items("Straw"), P(12, 12));
    EXPECT_EQ(Items("Mushroom"), P(9, 0)) << "a later quest's items wait";

    // Three straws counted (far ones), then a reload: three stay away.
    for (const char* name : {"Straw9", "Straw10", "Straw11"}) Take(name);
    Frame();
    ASSERT_EQ(Int(keys::QuestCountKey(1)), 3);
    Reload();
    EXPECT_EQ(Items("Straw"), P(12, 9));
    EXPECT_EQ(Int(keys::QuestCountKey(1)), 3);
    EXPECT_EQ(Items("WaterDrop"), P(9, 0));

    // A reset raised by the menu starts the run over with every water drop.
    store().SetInt(keys::kResetGame, 1);
    Reload();
    Frame();
    EXPECT_EQ(Int(keys::kQuestNumberCounter), 0);
    EXPECT_EQ(Items("WaterDrop"), P(9, 9));
    EXPECT_EQ(Items("Straw"), P(12, 0));
}

TEST_F(SurvivalTest, QuestRecordsReportUnknownFieldsInSceneData) {
    std::vector<std::string> errors;
    EXPECT_FALSE(engine.LoadSceneFromText(
        R"({"name": "T", "objects": [{"name": "Q", "components": [
            {"type": "QuestManager", "QuestList": [{"countlimit": 2, "xpreward": 5}]}]}]})",
        "quest_bad_test.json", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("xpreward"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace wh::test
