// The saved-progress keys: key literals, first-start values, the two resets
// and the pending reset raised by the main menu.
#include <gtest/gtest.h>

#include "common/scene.h"
#include "common/ui.h"
#include "load_scene.h"
#include "survival/game_ui.h"
#include "survival/keys_fixture.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

using namespace keys;

TEST(QuestCountKeyTest, DecimalIndexWithoutSignOrLeadingZeros) {
    EXPECT_EQ(QuestCountKey(0), "QUEST0COUNT");
    EXPECT_EQ(QuestCountKey(3), "QUEST3COUNT");
    EXPECT_EQ(QuestCountKey(10), "QUEST10COUNT");
    EXPECT_EQ(QuestCountKey(-1), "") << "no key for a negative index";
}

class KeysTest : public SurvivalTest {
  protected:
    // A QuestManager with `quests` quests, as a game scene carries it.
    QuestManager* AddQuestManager(int quests) {
        auto* qm = scene().CreateObject("Quests")->AddComponent<QuestManager>();
        qm->QuestList.resize(static_cast<size_t>(quests));
        for (auto& q : qm->QuestList) q.countlimit = 3;
        return qm;
    }
    // A run well under way: level 5, quest 3 with counts, grown, a baby, the
    // mate, the tutorial seen, day 40 of Autumn, the second animal chosen.
    void PlayedRun() {
        ProgressStore& s = store();
        s.SetInt(kFirstPlay, 1);
        s.SetInt(kCharacter, 2);
        s.SetInt(kCharacterLevel, 5);
        s.SetInt(kCurrentXP, 77);
        s.SetInt(kQuestNumberCounter, 3);
        for (int i = 0; i < 11; ++i) s.SetInt(QuestCountKey(i), 3);
        s.SetInt(kQuestsCompleted, 1);
        for (const char* k : {kGrowthX, kGrowthY, kGrowthZ}) s.SetFloat(k, 1.0f);
        s.SetInt(kBabyControl, 1);
        s.SetInt(kWomanControl, 1);
        s.SetInt(kTutorialShowed, 1);
        s.SetInt(kCurrentDay, 40);
        s.SetInt(kCurrentSeason, 1);
        s.SetFloat(kDayLength, 180);
        s.SetFloat(kCurrentTime, 0.4f);
    }
    // What a player sees right after a reset, before the next scene start.
    void ExpectResetValues() {
        EXPECT_EQ(Int(kQuestNumberCounter), 0);
        EXPECT_EQ(Int(kQuestsCompleted), 0);
        EXPECT_FLOAT_EQ(Float(kGrowthX), 1.0f);
        EXPECT_FLOAT_EQ(Float(kGrowthY), 1.0f);
        EXPECT_FLOAT_EQ(Float(kGrowthZ), 1.0f);
        EXPECT_EQ(Int(kBabyControl), 0);
        EXPECT_EQ(Int(kCurrentXP), 0);
        EXPECT_EQ(Int(kCharacterLevel), 1);
        EXPECT_EQ(Int(kFirstPlay), 0);
        EXPECT_EQ(Int(kTutorialShowed), 0);
        EXPECT_EQ(Int(kCurrentDay), 0);
        EXPECT_EQ(Int(kCurrentSeason), 0);
        // Keys no reset writes.
        EXPECT_EQ(Int(kCharacter), 2);
        EXPECT_EQ(Int(kWomanControl), 1) << "the mate is cleared only by the next first start";
        EXPECT_FLOAT_EQ(Float(kDayLength), 180);
        EXPECT_FLOAT_EQ(Float(kCurrentTime), 0.4f);
    }
};

TEST_F(KeysTest, FirstStartWritesItsValuesOnceBeforeTheFirstFrame) {
    engine.NewScene("Game");
    AddQuestManager(6);
    engine.Start();
    // Fresh store: nothing written yet, growth reads 0 until the first start.
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.0f);
    engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.7f);
    EXPECT_FLOAT_EQ(Float(kGrowthY), 0.7f);
    EXPECT_FLOAT_EQ(Float(kGrowthZ), 0.7f);
    EXPECT_EQ(Int(kCharacterLevel), 1);
    EXPECT_EQ(Int(kWomanControl), 0);
    EXPECT_EQ(Int(kFirstPlay), 1);

    // Later runs of the procedure leave a run in progress alone.
    store().SetInt(kCharacterLevel, 4);
    store().SetInt(kWomanControl, 1);
    EXPECT_FALSE(WriteFirstStartValues(store()));
    EXPECT_EQ(Int(kCharacterLevel), 4);
    EXPECT_EQ(Int(kWomanControl), 1);
}

TEST_F(KeysTest, QuestProgressClearCoversEveryQuestWithTwoDigitKeys) {
    engine.NewScene("Game");
    QuestManager* qm = AddQuestManager(11);
    engine.Start();
    PlayedRun();
    store().SetInt("QUEST01COUNT", 9);  // not a key of ours: never touched
    qm->QuestList[4].completed = true;
    qm->ResetData();
    EXPECT_EQ(Int(kQuestNumberCounter), 0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Int(QuestCountKey(i)), 0) << i;
    EXPECT_EQ(Int(kFirstPlay), 0);
    EXPECT_EQ(Int("QUEST01COUNT"), 9);
    EXPECT_EQ(Int(kCharacterLevel), 5) << "ResetData clears the quests only";
    EXPECT_TRUE(qm->QuestList[4].completed) << "in-memory records are not touched";
}

TEST_F(KeysTest, RunResetThenNextSceneStartShowsAFreshRun) {
    engine.NewScene("Game");
    AddQuestManager(6);
    engine.Start();
    engine.Frame(0.02f);
    PlayedRun();
    ResetRunProgress(store());
    ExpectResetValues();

    // The reloaded scene: the first start runs before its first frame.
    engine.NewScene("Game again");
    AddQuestManager(6);
    engine.Start();
    engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.7f);
    EXPECT_EQ(Int(kCharacterLevel), 1);
    EXPECT_EQ(Int(kWomanControl), 0);
    EXPECT_EQ(Int(kFirstPlay), 1);
}

TEST_F(KeysTest, PendingResetRunsOnceWhenRaisedAndStartsTheNewRunAtOnce) {
    engine.NewScene("Game");
    AddQuestManager(6);
    engine.Start();
    engine.Frame(0.02f);
    PlayedRun();

    // Not raised (0) or any value but 1: nothing happens.
    for (int raised : {0, 2}) {
        store().SetInt(kResetGame, raised);
        EXPECT_FALSE(PerformPendingReset(store()));
        EXPECT_EQ(Int(kCharacterLevel), 5);
        EXPECT_EQ(Int(kResetGame), raised);
    }

    store().SetInt(kResetGame, 1);
    EXPECT_TRUE(PerformPendingReset(store()));
    EXPECT_EQ(Int(kResetGame), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Int(QuestCountKey(i)), 0) << i;
    EXPECT_EQ(Int(QuestCountKey(6)), 3) << "only the scene's quest list is cleared";
    EXPECT_EQ(Int(kQuestNumberCounter), 0);
    EXPECT_EQ(Int(kCurrentXP), 0);
    EXPECT_EQ(Int(kBabyControl), 0);
    EXPECT_EQ(Int(kTutorialShowed), 0);
    EXPECT_EQ(Int(kCurrentDay), 0);
    EXPECT_EQ(Int(kCurrentSeason), 0);
    EXPECT_EQ(Int(kCharacter), 2) << "the choice stays";
    // The new run's first start is written with the reset: the small animal,
    // level 1, no mate.
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.7f);
    EXPECT_FLOAT_EQ(Float(kGrowthY), 0.7f);
    EXPECT_FLOAT_EQ(Float(kGrowthZ), 0.7f);
    EXPECT_EQ(Int(kCharacterLevel), 1);
    EXPECT_EQ(Int(kWomanControl), 0);
    EXPECT_EQ(Int(kFirstPlay), 1);
    EXPECT_FALSE(PerformPendingReset(store())) << "performed once";
}

// Choose an animal, play it to level 2 with one task closed, leave, come
// back: what was earned after the choice is still there.
TEST_F(KeysTest, WhatIsEarnedAfterThePendingResetSurvivesTheNextSceneStart) {
    engine.NewScene("Game");
    AddQuestManager(6);
    engine.Start();
    engine.Frame(0.02f);
    PlayedRun();
    store().SetInt(kResetGame, 1);
    ASSERT_TRUE(PerformPendingReset(store()));

    store().SetInt(kCharacterLevel, 2);
    store().SetInt(kCurrentXP, 30);
    store().SetInt(kQuestNumberCounter, 1);
    for (const char* k : {kGrowthX, kGrowthY, kGrowthZ}) store().SetFloat(k, 0.8f);

    engine.NewScene("Game again");
    AddQuestManager(6);
    engine.Start();
    engine.Frame(0.02f);
    EXPECT_EQ(Int(kCharacterLevel), 2);
    EXPECT_EQ(Int(kCurrentXP), 30);
    EXPECT_EQ(Int(kQuestNumberCounter), 1);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.8f);
    EXPECT_FLOAT_EQ(Float(kGrowthZ), 0.8f);
}

// The deer chosen on the menu after a fox's run at its third task: the new
// life starts clean in the deer's own scene (the welcome first, no window of
// the old task over it, then the first task's own window), and what it earns
// stays through the next start of the scene.
TEST_F(KeysTest, ANewLifeInARealSceneStartsCleanAndKeepsWhatItEarns) {
    PlayedRun();
    store().SetInt(kQuestsCompleted, 0);
    store().SetInt(kQuestNumberCounter, 2);
    store().SetInt(kCharacter, 1);
    store().SetInt(kResetGame, 1);
    ASSERT_TRUE(LoadsScene(engine, "GameDeer"));
    auto shown = [&](const char* path) {
        SceneObject* o = scene().FindByPath(path);
        return o && o->activeInHierarchy();
    };
    auto text = [&](const char* path) {
        SceneObject* o = scene().FindByPath(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    for (int i = 0; i < 3; ++i) {
        engine.Frame(0.02f);
        EXPECT_FALSE(shown("Canvas/QuestWindow")) << "frame " << i + 1 << ": no task window over the welcome";
        EXPECT_TRUE(shown("Canvas/TutorialWindow")) << "frame " << i + 1;
    }
    EXPECT_EQ(Int(kQuestNumberCounter), 0);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.7f);
    EXPECT_EQ(Int(kWomanControl), 0);

    GameUI::instance->CloseTutorial();
    engine.Frame(0.02f);
    QuestManager* quests = QuestManager::instance.get();
    ASSERT_NE(quests, nullptr);
    ASSERT_TRUE(shown("Canvas/QuestWindow")) << "the first task's own window";
    EXPECT_EQ(text("Canvas/QuestWindow/QuestTitle"), "NEW TASK");
    EXPECT_EQ(text("Canvas/QuestWindow/QuestInfo"), quests->QuestList[0].takeinfo);
    quests->TaskClose();
    engine.Frame(0.02f);
    EXPECT_TRUE(quests->QuestList[0].taked);

    // Level 2 and a closed task earned, then the scene starts again.
    store().SetInt(kCharacterLevel, 2);
    store().SetInt(kQuestNumberCounter, 1);
    for (const char* k : {kGrowthX, kGrowthY, kGrowthZ}) store().SetFloat(k, 0.8f);
    engine.ReloadScene();
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(Int(kCharacterLevel), 2);
    EXPECT_EQ(Int(kQuestNumberCounter), 1);
    EXPECT_FLOAT_EQ(Float(kGrowthX), 0.8f);
    SceneObject* deer = scene().FindByPath("Player");
    ASSERT_NE(deer, nullptr);
    EXPECT_FLOAT_EQ(deer->localScale().x, 0.8f);
}

TEST_F(KeysTest, PendingResetWithoutAQuestManagerStillResetsTheRun) {
    engine.NewScene("Menu-less");
    engine.Start();
    PlayedRun();
    store().SetInt(kResetGame, 1);
    EXPECT_TRUE(PerformPendingReset(store()));
    EXPECT_EQ(Int(kCharacterLevel), 1);
    EXPECT_EQ(Int(kQuestNumberCounter), 3) << "the quest progress needs the quest list";
}

}  // namespace
}  // namespace wh::test
