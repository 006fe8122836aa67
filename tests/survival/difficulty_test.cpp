// The difficulty's assists in the live game: the drain factor scales the
// water and food bars' fall per second, the bite factor what the player's
// animal takes from a blow (and nothing else's), and what death costs: the
// death window at Normal, waking at the den's door with half its needs at
// Gentle.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "hud_fixture.h"
#include "items/teleporter.h"

namespace wh::test {
namespace {

class DifficultyTest : public HudFixture {
  protected:
    void SetUp() override {
        Build();
        TutorialDone();
        Start();
        settings = Settings::Of(engine);
        ASSERT_NE(settings, nullptr);
    }
    Settings* settings = nullptr;
};

TEST_F(DifficultyTest, TheDrainFactorScalesTheBarsFallPerSecond) {
    struct Case {
        Difficulty difficulty;
        Assists custom;  // used when difficulty is Custom
        float factor;
    } cases[] = {
        {Difficulty::Gentle, {}, 0.5f},
        {Difficulty::Normal, {}, 1.0f},
        {Difficulty::Wild, {}, 1.5f},
        {Difficulty::Custom, {2.0f, 1, 1, DeathCost::DeathWindow}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DifficultyName(c.difficulty));
        if (c.difficulty == Difficulty::Custom)
            settings->SetAssists(c.custom);
        else
            settings->SetDifficulty(c.difficulty);
        EXPECT_EQ(settings->difficulty(), c.difficulty);
        ui->WaterBar_Value = ui->FoodBar_Value = 0.8f;
        Frames(100, 0.1f);  // ten seconds
        // Normal: a full bar lasts 1000 seconds.
        EXPECT_NEAR((0.8f - ui->WaterBar_Value) / 10, 0.001f * c.factor, 1e-6f);
        EXPECT_NEAR((0.8f - ui->FoodBar_Value) / 10, 0.001f * c.factor, 1e-6f);
    }
}

TEST_F(DifficultyTest, TheBiteFactorScalesWhatThePlayersAnimalTakes) {
    SceneObject* cat = scene->CreateObject("Cat");
    CharacterStatus* enemy = cat->AddComponent<CharacterStatus>();
    enemy->HP = 1000;
    enemy->Defend = status->Defend = 0;
    status->HP = 100000;
    struct Case {
        Difficulty difficulty;
        int taken;
    } cases[] = {{Difficulty::Gentle, 15}, {Difficulty::Normal, 30}, {Difficulty::Wild, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(DifficultyName(c.difficulty));
        settings->SetDifficulty(c.difficulty);
        const int before = status->HP;
        EXPECT_EQ(status->ApplayDamage(30, {}, cat), c.taken);
        EXPECT_EQ(before - status->HP, c.taken);
        EXPECT_EQ(enemy->ApplayDamage(30, {}, fox), 30) << "the animal's own bites are not scaled";
        enemy->HP = 1000;
    }
    settings->SetAssists({1, 1, Assists::kMinFactor, DeathCost::DeathWindow});
    EXPECT_EQ(status->ApplayDamage(1, {}, cat), 1) << "a blow still costs a point";
}

TEST_F(DifficultyTest, GentleDeathWakesTheAnimalAtTheDenWithHalfItsNeeds) {
    SceneObject* door = scene->CreateObject("Door");
    door->SetPosition({20, 0, -5});
    door->AddComponent<Teleporter>()->DoorID = "DEN";
    settings->SetDifficulty(Difficulty::Gentle);
    Frames(1);
    ui->WaterBar_Value = 0.0001f;  // about to run dry
    ui->FoodBar_Value = 0.9f;
    Frames(5, 0.2f);
    EXPECT_FALSE(Shown(ui->DeadWindow));
    EXPECT_FALSE(system->IsDead);
    EXPECT_EQ(status->hp_control, 0);
    EXPECT_GT(status->HP, 0);
    EXPECT_LE(status->HP, GameUI::kWakeHP);
    EXPECT_NEAR(ui->WaterBar_Value, GameUI::kWakeNeeds, 0.01f);
    EXPECT_NEAR(ui->FoodBar_Value, GameUI::kWakeNeeds, 0.01f);
    EXPECT_NEAR(ui->EnergyBar_Value, GameUI::kWakeNeeds, 0.05f);
    EXPECT_NEAR(fox->position().x, 20, 0.01f);
    EXPECT_NEAR(fox->position().z, -5 + 1.5f, 0.01f) << "in front of the door";
    EXPECT_TRUE(fox->activeSelf());

    // Normal: the death window, as the game always had it.
    settings->SetDifficulty(Difficulty::Normal);
    status->HP = 0;
    Frames(2);
    EXPECT_TRUE(Shown(ui->DeadWindow));
    EXPECT_TRUE(system->IsDead);
}

}  // namespace
}  // namespace wh::test
