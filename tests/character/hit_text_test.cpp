// The hit label names the blow that landed: over the cat that took it, a
// goose's peck reads "Peck!", the fox's and the deer's first blow "Bite!"
// (their later ones "Swipe!", "Kick!" and so on). Every label used to read
// "Bite!", whatever the animal did.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/safe_area.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/store.h"
#include "load_scene.h"
#include "overlays/floating_text.h"

namespace wh {
namespace {

constexpr float kDt = 0.02f;

struct Case {
    const char* scene;
    const char* first;  // the text of the first attack of the animal's combo
};

class HitText : public ::testing::TestWithParam<Case> {};

TEST_P(HitText, TheLabelOverABittenCatNamesTheAnimalsOwnAttack) {
    const Case& c = GetParam();
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    // A run under way: the tutorial seen, so the HUD takes the bite key.
    ProgressStore* store = ProgressStore::Of(engine);
    ASSERT_NE(store, nullptr);
    store->SetInt("FIRSTPLAY", 1);
    store->SetInt("TUTORIALSHOWED", 1);
    ASSERT_TRUE(LoadsScene(engine, c.scene));
    Scene& scene = *engine.scene();
    for (SafeArea* a : scene.FindAll<SafeArea>()) a->object().SetActive(false);
    engine.RunFrames(5, kDt);
    // A new run opens with the first task's window; the HUD takes keys once it is closed.
    if (SceneObject* w = scene.FindByPath("Canvas/QuestWindow"); w && w->activeInHierarchy()) {
        engine.input().KeyEvent("Return", true);
        engine.RunFrames(1, kDt);
        engine.input().KeyEvent("Return", false);
        engine.RunFrames(2, kDt);
    }
    SceneObject* animal = scene.FindByPath("Player");
    ASSERT_NE(animal, nullptr);
    SceneObject* cat =
        scene.Instantiate(scene.FindTemplate("BlackCat"),
                          animal->position() + animal->forward() * 1.0f + Vec3{0, 0.2f, 0}, Quat::Identity());
    ASSERT_NE(cat, nullptr);
    auto* system = animal->GetComponent<CharacterSystem>();
    ASSERT_NE(system, nullptr);
    Ref<SceneObject> alive(cat);
    std::set<std::string> overCat;
    for (int f = 0; f < 60 && alive; ++f) {
        if (f % 15 == 0) system->Attack();
        engine.RunFrames(1, kDt);
        // The labels spawned where the cat stood (they rise from there).
        for (FloatingText* t : scene.FindAll<FloatingText>()) {
            Vec3 d = t->gameObject()->position() - (alive ? alive->position() : t->gameObject()->position());
            d.y = 0;
            if (alive && d.Length() < 0.35f) overCat.insert(t->Text);
        }
    }
    std::string all;
    for (const std::string& t : overCat) all += " \"" + t + "\"";
    EXPECT_TRUE(overCat.count(c.first)) << "over the cat:" << all;
    if (std::string(c.first) != "Bite!") {
        EXPECT_FALSE(overCat.count("Bite!")) << "over the cat:" << all;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnimal, HitText,
                         ::testing::Values(Case{"Game", "Bite!"}, Case{"GameDeer", "Bite!"},
                                           Case{"GameGoose", "Peck!"}),
                         [](const auto& test) { return std::string(test.param.scene); });

}  // namespace
}  // namespace wh
