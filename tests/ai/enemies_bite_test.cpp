// Every enemy that has the player's animal within reach bites it: in each
// scene that has enemies, one of them is set down beside the animal, which
// stands still, and the animal's health must fall within three seconds.
// The Trail's and the Arena's wolves used to stand beside the fox without
// ever biting.
#include <gtest/gtest.h>

#include <string>

#include "ai/safe_area.h"
#include "character/character_status.h"
#include "common/engine.h"
#include "common/scene.h"
#include "load_scene.h"

namespace wh {
namespace {

constexpr float kDt = 0.05f;

struct Case {
    const char* scene;
    const char* enemy;  // a path in the scene, or the template to set down
    bool fromTemplate;
};

class EnemiesBite : public ::testing::TestWithParam<Case> {};

TEST_P(EnemiesBite, AnEnemyBesideTheStandingAnimalBitesWithinThreeSeconds) {
    const Case& c = GetParam();
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    ASSERT_TRUE(LoadsScene(engine, c.scene));
    Scene& scene = *engine.scene();
    for (SafeArea* a : scene.FindAll<SafeArea>()) a->object().SetActive(false);
    engine.RunFrames(10, kDt);
    SceneObject* animal = scene.FindByPath("Player");
    ASSERT_NE(animal, nullptr);
    auto* status = animal->GetComponent<CharacterStatus>();
    const Vec3 beside = animal->position() + animal->forward() * 1.3f + Vec3{0, 0.2f, 0};
    SceneObject* enemy = nullptr;
    if (c.fromTemplate) {
        SceneObject* t = scene.FindTemplate(c.enemy);
        ASSERT_NE(t, nullptr) << c.enemy;
        enemy = scene.Instantiate(t, beside, Quat::Identity());
    } else {
        enemy = scene.FindByPath(c.enemy);
        ASSERT_NE(enemy, nullptr) << c.enemy;
        enemy->SetPosition(beside);
    }
    ASSERT_NE(enemy, nullptr);
    const int hp = status->HP;
    bool bitten = false;
    for (int f = 0; f < static_cast<int>(3.0f / kDt) && !bitten; ++f) {
        engine.RunFrames(1, kDt);
        bitten = status->HP < hp;
    }
    EXPECT_TRUE(bitten) << c.enemy << " stood beside the animal for 3 s without biting";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, EnemiesBite,
                         ::testing::Values(Case{"Trail", "Enemies/Wolf0", false},
                                           Case{"Arena", "Enemies/Wolf1", false},
                                           Case{"Game", "BlackCat", true}, Case{"Game", "BlackDog", true},
                                           Case{"GameGoose", "BlackCat", true}),
                         [](const auto& test) {
                             std::string n = std::string(test.param.scene) + "_" + test.param.enemy;
                             for (char& ch : n)
                                 if (ch == '/') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace wh
