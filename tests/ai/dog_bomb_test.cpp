// The black dog carries the game's bomb: a dog made from its template in the
// game scene holds a skill slot whose catalogue entry is the BOMB, so its AI
// has a skill to deploy on its special bites.
#include <gtest/gtest.h>

#include "character/character_skill_manager.h"
#include "character/skill_manager.h"
#include "common/engine.h"
#include "common/scene.h"

namespace wh::test {
namespace {

TEST(DogBomb, TheBlackDogsSkillSlotIsTheCataloguesBomb) {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    std::string err;
    ASSERT_TRUE(engine.LoadSceneList(&err)) << err;
    ASSERT_TRUE(engine.LoadSceneNow(2));
    engine.RunFrames(2, 0.02f);
    Scene& scene = *engine.scene();
    SkillManager* catalogue = scene.FindFirst<SkillManager>();
    ASSERT_NE(catalogue, nullptr) << "the game scene has the skill catalogue";
    SceneObject* dogTemplate = scene.FindTemplate("BlackDog");
    ASSERT_NE(dogTemplate, nullptr) << "the game's spawners load the dog";
    SceneObject* dog = scene.Instantiate(dogTemplate);
    auto* skills = dog->GetComponent<CharacterSkillManager>();
    ASSERT_NE(skills, nullptr);
    ASSERT_EQ(skills->SkillIndex.size(), 1u);
    const int i = skills->SkillIndex[0];
    ASSERT_GE(i, 0);
    ASSERT_LT(i, static_cast<int>(catalogue->Skills.size()));
    EXPECT_EQ(catalogue->Skills[static_cast<size_t>(i)].SkillName, "BOMB");
}

}  // namespace
}  // namespace wh::test
