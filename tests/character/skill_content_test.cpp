// Skills in the real content: in the playground the fox's roar rolls out,
// hurts the wolf dummy and scatters the crates, and the wolf's bomb flies and
// blows up by the fox; in the game scene the SKILL key roars and the button
// shows the skill and its cooldown. Every effect cleans itself up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_skill_manager.h"
#include "character/character_status.h"
#include "common/engine.h"
#include "common/ui.h"
#include "load_scene.h"
#include "projectiles/damage_skill.h"
#include "projectiles/shock_wave_skill.h"
#include "projectiles/throw_bomb_skill.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

class SkillContentTest : public ::testing::Test {
  protected:
    void Load(const char* name) {
        ASSERT_TRUE(LoadsScene(engine, name));
        scene = engine.scene();
        engine.RunFrames(10, kDt);
    }
    void Tap(const char* key) {
        engine.input().KeyEvent(key, true);
        engine.RunFrames(1, kDt);
        engine.input().KeyEvent(key, false);
    }
    int HP(const char* path) { return scene->FindByPath(path)->GetComponent<CharacterStatus>()->HP; }
    size_t Effects() { return scene->FindAll<SkillBase>().size() + scene->FindAll<ThrowBombSkill>().size(); }
    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(SkillContentTest, TheRoarRollsOutHurtsTheDummyAndScattersTheCrates) {
    Load("Playground");
    SceneObject* crate = scene->FindByPath("Crates/Crate1");
    const Vec3 crateAt = crate->position();
    const int hp = HP("Dummy");
    Tap("1");
    bool waved = false;
    size_t blasts = 0;
    for (int f = 0; f < 60; ++f) {
        engine.RunFrames(1, kDt);
        waved = waved || !scene->FindAll<ShockWaveSkill>().empty();
        blasts = std::max(blasts, scene->FindAll<DamageSkill>().size());
    }
    EXPECT_TRUE(waved);
    EXPECT_GE(blasts, 3u) << "the wave drops blasts as it goes";
    EXPECT_LT(HP("Dummy"), hp);
    EXPECT_GT(Vec3::Distance(crate->position(), crateAt), 0.3f);
    auto* fill = scene->FindByPath("Canvas/RoarButton/Cooldown")->GetComponent<Image>();
    EXPECT_GT(fill->fillAmount, 0.5f) << "the button shows the cooldown running";
    EXPECT_EQ(scene->FindByPath("Canvas/RoarButton/Label")->GetComponent<Text>()->text, "ROAR");
    engine.RunFrames(300, kDt);
    EXPECT_EQ(Effects(), 0u) << "every effect is gone";
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "ready again";
}

TEST_F(SkillContentTest, TheWolfsBombFliesAndBlowsUpByTheFox) {
    Load("Playground");
    SceneObject* bomber = scene->FindByPath("Bomber");
    const int hp = HP("Player");
    Tap("B");
    SceneObject* bomb = nullptr;
    for (int f = 0; f < 60 && !bomb; ++f) {
        engine.RunFrames(1, kDt);
        if (auto* t = scene->FindFirst<ThrowBombSkill>()) bomb = t->gameObject();
    }
    ASSERT_NE(bomb, nullptr) << "thrown at the bite's damage moment";
    const float start = Vec3::Distance(bomb->position(), bomber->position());
    engine.RunFrames(40, kDt);
    EXPECT_GT(Vec3::Distance(bomb->position(), bomber->position()), start + 2) << "it flies";
    engine.RunFrames(80, kDt);
    EXPECT_TRUE(scene->FindAll<ThrowBombSkill>().empty()) << "it went off";
    EXPECT_LT(HP("Player"), hp) << "next to the fox";
    engine.RunFrames(60, kDt);
    EXPECT_EQ(Effects(), 0u);
}

TEST_F(SkillContentTest, TheGameHudsSkillKeyRoarsAndShowsItsCooldown) {
    Load("Game");
    // A new run opens with the first task's window; the HUD takes keys once it is closed.
    if (scene->FindByPath("Canvas/QuestWindow")->activeInHierarchy()) {
        Tap("Return");  // a click: it counts on the release
        engine.RunFrames(2, kDt);
    }
    ASSERT_TRUE(scene->FindAll<ModalWindow>().empty());
    Tap("Q");
    bool waved = false;
    for (int f = 0; f < 60 && !waved; ++f) {
        engine.RunFrames(1, kDt);
        waved = !scene->FindAll<ShockWaveSkill>().empty();
    }
    EXPECT_TRUE(waved);
    engine.RunFrames(5, kDt);
    EXPECT_EQ(scene->FindByPath("Canvas/SkillButton/Label")->GetComponent<Text>()->text, "ROAR");
    EXPECT_GT(scene->FindByPath("Canvas/SkillButton/Cooldown")->GetComponent<Image>()->fillAmount, 0.5f);
    EXPECT_FALSE(scene->FindByPath("Canvas/SkillButton/Time")->GetComponent<Text>()->text.empty());
}

}  // namespace
}  // namespace wh
