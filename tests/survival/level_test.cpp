// LevelManager: thresholds from the table, one level per frame with the
// excess lost, levels beyond the table, the indicator and effect timers, and
// gains that arrive before the first frame.
#include <gtest/gtest.h>

#include "survival/keys_fixture.h"
#include "survival/level_manager.h"

namespace wh::test {
namespace {

using namespace keys;

class LevelTest : public SurvivalTest {
  protected:
    void SetUp() override {
        engine.NewScene("Game");
        plus = scene().CreateObject("XPPlus");
        effect = scene().CreateObject("LevelUp");
        plus->SetActive(false);
        effect->SetActive(false);
    }
    LevelManager* Make(std::vector<int> table = {100, 250, 500}, int startThreshold = 0) {
        auto* lm = scene().CreateObject("Levels")->AddComponent<LevelManager>();
        lm->MaximumXps = std::move(table);
        lm->MaximumXP = startThreshold;
        lm->XPPlus = plus;
        lm->LevelUpEffect = effect;
        return lm;
    }
    void Saved(int level, int xp) {
        store().SetInt(kCharacterLevel, level);
        store().SetInt(kCurrentXP, xp);
    }
    SceneObject* plus = nullptr;
    SceneObject* effect = nullptr;
};

TEST_F(LevelTest, ThresholdsLevelUpsAndLostExcess) {
    struct Case {
        int level, xp, gain;
        int levelAfter, xpAfter, threshold;
    } cases[] = {
        {1, 90, 30, 2, 0, 100},     // 120 >= 100: level 2, the 20 above are lost
        {1, 60, 30, 1, 90, 100},    // below the threshold
        {1, 70, 30, 2, 0, 100},     // exactly the threshold
        {2, 0, 1000, 3, 0, 250},    // one level per frame only
        {3, 400, 99, 3, 499, 500},  // the last entry of the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " xp " << c.xp << " + " << c.gain);
        engine.NewScene("Game");
        SetUp();
        Saved(c.level, c.xp);
        LevelManager* lm = Make();
        engine.Start();
        engine.Frame(0.02f);
        lm->AddXP(c.gain);
        EXPECT_EQ(Int(kCurrentXP), c.xp + c.gain);
        engine.Frame(0.02f);
        EXPECT_EQ(Int(kCharacterLevel), c.levelAfter);
        EXPECT_EQ(Int(kCurrentXP), c.xpAfter);
        EXPECT_EQ(lm->MaximumXP, c.threshold);
        engine.Frame(0.02f);
        EXPECT_EQ(Int(kCharacterLevel), c.levelAfter) << "no second level from lost experience";
        EXPECT_EQ(lm->CharacterLevel, c.levelAfter);
    }
}

TEST_F(LevelTest, BeyondTheTableTheLastThresholdInEffectHolds) {
    Saved(3, 0);
    LevelManager* lm = Make();
    engine.Start();
    engine.Frame(0.02f);
    EXPECT_EQ(lm->MaximumXP, 500);
    store().SetInt(kCharacterLevel, 4);  // beyond the table
    store().SetInt(kCurrentXP, 499);
    engine.Frame(0.02f);
    EXPECT_EQ(lm->MaximumXP, 500);
    EXPECT_EQ(Int(kCharacterLevel), 4);
    lm->AddXP(1);
    engine.Frame(0.02f);
    EXPECT_EQ(Int(kCharacterLevel), 5);
    EXPECT_EQ(Int(kCurrentXP), 0);
}

TEST_F(LevelTest, SavedLevelBeyondTheTableWithNoThresholdNeverRunsAway) {
    // A scene whose start threshold is 0 loaded at a level the table lacks:
    // the level waits instead of rising in every frame.
    Saved(9, 0);
    Make({100, 250, 500}, 0);
    engine.Start();
    engine.RunFrames(20, 0.02f);
    EXPECT_EQ(Int(kCharacterLevel), 9);
    // A positive start value is the threshold until the table has one.
    engine.NewScene("Game");
    SetUp();
    LevelManager* lm = Make({100, 250, 500}, 800);
    engine.Start();
    engine.Frame(0.02f);
    EXPECT_EQ(lm->MaximumXP, 800);
    lm->AddXP(800);
    engine.Frame(0.02f);
    EXPECT_EQ(Int(kCharacterLevel), 10);
}

TEST_F(LevelTest, GainBeforeTheFirstFrameAddsToTheSavedExperience) {
    Saved(2, 40);
    engine.Start();
    LevelManager* lm = Make();  // created during play, no frame of its own yet
    lm->AddXP(10);
    EXPECT_EQ(Int(kCurrentXP), 50);
    engine.Frame(0.02f);
    EXPECT_EQ(lm->CurrentXP, 50);

    // A gain right after a level-up, in the same frame, starts from 0.
    lm->AddXP(300);
    engine.Frame(0.02f);
    ASSERT_EQ(Int(kCharacterLevel), 3);
    lm->AddXP(5);
    EXPECT_EQ(Int(kCurrentXP), 5);
}

TEST_F(LevelTest, IndicatorHidesOneSecondAfterTheFirstGainAndTheEffectAfterSix) {
    Saved(1, 0);
    LevelManager* lm = Make();
    engine.Start();
    lm->AddXP(10);
    EXPECT_TRUE(plus->activeSelf());
    engine.RunFrames(25, 0.02f);  // 0.5 s
    lm->AddXP(10);                // does not restart the timer
    engine.RunFrames(24, 0.02f);  // 0.98 s
    EXPECT_TRUE(plus->activeSelf());
    engine.RunFrames(2, 0.02f);  // past 1 s
    EXPECT_FALSE(plus->activeSelf());
    EXPECT_FALSE(lm->plustimecontrol);

    // Two level-ups 3 s apart: the effect hides 6 s after the first.
    lm->AddXP(100);
    engine.Frame(0.02f);
    ASSERT_EQ(Int(kCharacterLevel), 2);
    EXPECT_TRUE(effect->activeSelf());
    engine.RunFrames(150, 0.02f);  // 3 s
    lm->AddXP(250);
    engine.Frame(0.02f);
    ASSERT_EQ(Int(kCharacterLevel), 3);
    engine.RunFrames(140, 0.02f);  // 5.84 s since the first
    EXPECT_TRUE(effect->activeSelf());
    engine.RunFrames(10, 0.02f);  // past 6 s
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(LevelTest, InstanceIsTheFirstOneAndNoneOnceItIsGone) {
    LevelManager* first = Make();
    LevelManager* second = Make();
    engine.Start();
    EXPECT_EQ(LevelManager::instance.get(), first);
    scene().Destroy(first->gameObject());
    engine.Frame(0.02f);
    EXPECT_EQ(LevelManager::instance.get(), nullptr);
    (void)second;
    engine.NewScene("Next");
    LevelManager* next = scene().CreateObject("Levels")->AddComponent<LevelManager>();
    engine.Start();
    EXPECT_EQ(LevelManager::instance.get(), next);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

TEST_F(SurvivalTest, LevelSystemTemplateCoversEveryReachableLevel) {
    ASSERT_TRUE(LoadTemplate("LevelSystem"));
    auto* lm = scene().FindFirst<LevelManager>();
    ASSERT_NE(lm, nullptr);
    const std::vector<int>& t = lm->MaximumXps;
    ASSERT_GE(t.size(), 30u);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << "thresholds rise, level " << i + 1;
    EXPECT_GT(t[0], 0);
    EXPECT_GE(lm->MaximumXP, t.back()) << "a level past the table keeps a real threshold";
    // The whole quest chain and a thousand kills of 25 stay inside the table.
    long total = 0;
    size_t reached = 0;
    while (reached < t.size() && total + t[reached] <= 560 + 1000 * 25) total += t[reached++];
    EXPECT_LT(reached, t.size());
}

}  // namespace
}  // namespace wh::test
