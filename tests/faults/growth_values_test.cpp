// Growth and level values from a store edited or damaged by hand: the scale
// the animal is drawn at stays within what the quest chain can reach, and a
// level or experience at the end of the int range saturates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/log.h"
#include "survival/keys_fixture.h"
#include "survival/level_manager.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

using namespace keys;

class GrowthValues : public SurvivalTest {
  protected:
    // A chain of `quests` quests growing `animal`, started on the store as it is.
    void Build(int quests) {
        engine.NewScene("Game");
        animal = scene().CreateObject("Fox");
        child = scene().CreateObject("Head", animal);
        child->SetLocalPosition({0, 0.5f, 0.8f});
        qm = scene().CreateObject("Quests")->AddComponent<QuestManager>();
        qm->MainCharacter = animal;
        for (int i = 0; i < quests; ++i) {
            QuestManager::Quests q;
            q.countlimit = 1;
            qm->QuestList.push_back(q);
        }
    }
    SceneObject* animal = nullptr;
    SceneObject* child = nullptr;
    QuestManager* qm = nullptr;
};

TEST_F(GrowthValues, ScaleStaysWithinWhatTheChainCanReachWithOneLogLine) {
    const float big = 1.0f + 0.1f * 6;  // full size and one step for each of 6 quests
    struct Case {
        const char* what;
        float stored;  // NaN: the key is absent
        float scale;
    };
    const Case cases[] = {
        {"absent", std::numeric_limits<float>::quiet_NaN(), 0.7f},
        {"zero", 0.0f, 0.7f},
        {"negative", -1.0f, 0.7f},
        {"a giant", 1e20f, big},
        {"the float range's end", 3e38f, big},
        {"first start", 0.7f, 0.7f},
        {"grown", 1.3f, 1.3f},
        {"after a reset", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        store().SetInt(kFirstPlay, 1);  // the first-start values are not written again
        for (const char* k : {kGrowthX, kGrowthY, kGrowthZ}) {
            if (std::isnan(c.stored))
                store().DeleteKey(k);
            else
                store().SetFloat(k, c.stored);
        }
        Build(6);
        LogCapture log;
        engine.Start();
        engine.RunFrames(5, 0.02f);
        const Vec3 s = animal->localScale();
        EXPECT_FLOAT_EQ(s.x, c.scale) << c.what;
        EXPECT_FLOAT_EQ(s.y, c.scale) << c.what;
        EXPECT_FLOAT_EQ(s.z, c.scale) << c.what;
        const Vec3 head = child->position();
        EXPECT_TRUE(std::isfinite(head.x) && std::isfinite(head.y) && std::isfinite(head.z)) << c.what;
        const bool outside = c.scale != c.stored;
        EXPECT_EQ(log.Count("which the quest chain cannot reach"), outside ? 3 : 0)
            << c.what << ": one line for each key, not one a frame";
    }
}

TEST_F(GrowthValues, AQuestClosedOnAGiantStoreGrowsFromTheClampedSize) {
    store().SetInt(kFirstPlay, 1);
    store().SetInt(kTutorialShowed, 1);
    for (const char* k : {kGrowthX, kGrowthY, kGrowthZ}) store().SetFloat(k, 1e20f);
    Build(6);
    engine.Start();
    engine.Frame(0.02f);
    qm->TaskClose();  // the announcement
    qm->AddQuestCounter(0);
    engine.RunFrames(2, 0.02f);
    qm->TaskClose();  // the completion: one growth step
    engine.Frame(0.02f);
    EXPECT_LE(Float(kGrowthX), 1.0f + 0.1f * 6 + 0.1f + 1e-4f);
    EXPECT_LE(animal->localScale().x, 1.0f + 0.1f * 6 + 1e-4f);
}

TEST_F(GrowthValues, LevelAndExperienceAtTheEndOfTheIntRangeSaturate) {
    const int most = std::numeric_limits<int>::max();
    engine.NewScene("Game");
    store().SetInt(kCharacterLevel, most);
    store().SetInt(kCurrentXP, most - 5);
    auto* lm = scene().CreateObject("Levels")->AddComponent<LevelManager>();
    lm->MaximumXps = {100};
    engine.Start();
    lm->AddXP(50);
    EXPECT_EQ(Int(kCurrentXP), most) << "experience saturates";
    lm->MaximumXP = 100;
    lm->AddLevel(true);
    EXPECT_EQ(Int(kCharacterLevel), most) << "a level-up at the last level keeps it";
    engine.Frame(0.02f);
    EXPECT_EQ(Int(kCharacterLevel), most);
}

}  // namespace
}  // namespace wh::test
