// The fights of a new player: in each animal's own game scene, from a fresh
// run (level 1, the starter items), one, two or three black cats are let
// loose a few steps from the animal and the bot fights them through the same
// input as a player (the movement stick and the bite key) until one side is
// down. Over several seeds a level-1 animal must beat one cat with about
// half of its health left, and lose to three. The figures of every fight are
// printed; docs/combat.md keeps the table they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/enemy_spawner.h"
#include "ai/safe_area.h"
#include "bot/bot.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/scene.h"
#include "common/store.h"
#include "engine/core/runner.h"
#include "load_scene.h"

namespace wh {
namespace {

constexpr float kDt = 0.05f;
constexpr float kSettle = 3.0f;     // seconds before the cats come: windows closed, the animal standing
constexpr float kMaxFight = 90.0f;  // a fight that lasts longer is a stalemate

struct Fight {
    bool won = false;   // every cat dead, the animal alive
    bool lost = false;  // the animal dead
    int hpLeft = 0;     // the animal's health at the end
    float seconds = 0;  // from the cats' arrival to the end
    int catsKilled = 0;
};

Vec3 GroundBelow(Scene& scene, Vec3 p) {
    RaycastHit hit;
    if (Physics::Raycast(scene, p + Vec3{0, 30, 0}, {0, -1, 0}, hit, 100.0f)) return hit.point;
    return p;
}

// One fight in `sceneName` against `cats` black cats; `seed` seeds the game
// and the bot. Above level 1 the run is one under way at that level (the
// tutorial seen, the animal grown).
Fight RunFight(const std::string& sceneName, int cats, uint64_t seed, int level = 1) {
    EngineConfig cfg;
    cfg.storePath = ":memory:";
    cfg.seed = seed;
    Engine engine(cfg);
    Fight f;
    if (level > 1) {
        ProgressStore* store = ProgressStore::Of(engine);
        if (!store) {
            ADD_FAILURE() << "no store";
            return f;
        }
        store->SetInt("FIRSTPLAY", 1);
        store->SetInt("TUTORIALSHOWED", 1);
        store->SetInt("CHARACTERLEVEL", level);
        for (const char* k : {"BUYUME_X", "BUYUME_Y", "BUYUME_Z"}) store->SetFloat(k, 1.0f);
    }
    if (!engine.LoadSceneNow(sceneName)) {
        ADD_FAILURE() << sceneName << " did not load";
        return f;
    }
    Scene& scene = *engine.scene();
    // The fight alone: no spawners bring more cats and no den turns them away.
    for (EnemySpawner* s : scene.FindAll<EnemySpawner>()) s->object().SetActive(false);
    for (SafeArea* a : scene.FindAll<SafeArea>()) a->object().SetActive(false);
    for (SceneObject* o : scene.FindObjectsWithTag("Enemy")) scene.Destroy(o);

    BotStyle style;
    style.fleeBelowHp = 0;  // it stands and fights to the end
    Bot bot(seed, style);
    InputScript none;
    InputFeed feed(none, [&bot](Engine& e) { return bot.Play(e); });
    auto step = [&] {
        EXPECT_TRUE(feed.Feed(engine, engine.clock().frameCount() + 1));
        engine.Frame(kDt);
    };
    while (engine.clock().time() < kSettle) step();

    SceneObject* animal = scene.FindByPath("Player");
    SceneObject* cat = scene.FindTemplate("BlackCat");
    if (!animal || !cat) {
        ADD_FAILURE() << sceneName << ": no Player or no BlackCat template";
        return f;
    }
    Ref<CharacterStatus> status(animal->GetComponent<CharacterStatus>());
    std::vector<Ref<SceneObject>> pack;
    for (int i = 0; i < cats; ++i) {
        // In an arc ahead of the animal, four to five steps away.
        const float a = 0.9f * static_cast<float>(i - (cats - 1) * 0.5f);
        const Vec3 at = animal->position() + Vec3{4.5f * std::sin(a), 0, 4.5f * std::cos(a)};
        pack.emplace_back(
            scene.Instantiate(cat, GroundBelow(scene, at) + Vec3{0, 0.1f, 0}, Quat::Identity()));
    }
    const float start = engine.clock().time();
    auto alive = [&] {
        int n = 0;
        for (const Ref<SceneObject>& c : pack) n += c && !c->isBeingDestroyed();
        return n;
    };
    while (engine.clock().time() - start < kMaxFight) {
        step();
        const bool dead = !status || status->HP <= 0 || !animal->activeInHierarchy();
        if (dead || alive() == 0) {
            f.lost = dead;
            f.won = !dead;
            break;
        }
    }
    f.seconds = engine.clock().time() - start;
    f.hpLeft = status ? std::max(0, status->HP) : 0;
    f.catsKilled = cats - alive();
    return f;
}

struct Case {
    const char* scene;
    const char* animal;
};

class FightBalance : public ::testing::TestWithParam<Case> {};

TEST_P(FightBalance, ALevelOneAnimalBeatsOneCatWithHalfItsHealthAndLosesToThree) {
    const Case& c = GetParam();
    const uint64_t seeds[] = {1, 2, 3, 4, 5, 6};
    for (int cats = 1; cats <= 3; ++cats) {
        int wins = 0, losses = 0;
        std::vector<int> left;
        float longest = 0, shortest = kMaxFight;
        for (uint64_t seed : seeds) {
            const Fight f = RunFight(c.scene, cats, seed);
            wins += f.won;
            losses += f.lost;
            left.push_back(f.hpLeft);
            longest = std::max(longest, f.seconds);
            shortest = std::min(shortest, f.seconds);
            std::printf("%-6s %d cat(s) seed %llu: %s, %d HP left, %d killed, %.1f s\n", c.animal, cats,
                        static_cast<unsigned long long>(seed), f.won ? "won " : (f.lost ? "lost" : "none"),
                        f.hpLeft, f.catsKilled, f.seconds);
        }
        std::sort(left.begin(), left.end());
        const int median = left[left.size() / 2];
        std::printf("%-6s %d cat(s): %d won, %d lost of %zu; health left %d..%d (median %d); %.1f..%.1f s\n",
                    c.animal, cats, wins, losses, std::size(seeds), left.front(), left.back(), median,
                    shortest, longest);
        const int n = static_cast<int>(std::size(seeds));
        if (cats == 1) {
            EXPECT_EQ(wins, n) << c.animal << " loses to one cat";
            // About half its health left: the band the table promises.
            EXPECT_GE(median, 35) << c.animal << " wins against one cat by too little";
            EXPECT_LE(median, 70) << c.animal << " wins against one cat too easily";
            EXPECT_GE(left.front(), 20) << c.animal << " nearly died to one cat";
        } else if (cats == 3) {
            EXPECT_GE(losses, n - 1) << c.animal << " beats three cats";
        }
    }
}

// Each level above the first adds a point of damage and of defence: by the
// hunting task (level 3 after the first four tasks) the fox takes on two
// cats and wins.
TEST(FightBalanceByLevel, ALevelThreeFoxBeatsTwoCats) {
    int wins = 0;
    std::vector<int> left;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        const Fight f = RunFight("Game", 2, seed, 3);
        wins += f.won;
        left.push_back(f.hpLeft);
        std::printf("fox level 3, 2 cats, seed %llu: %s, %d HP left, %.1f s\n",
                    static_cast<unsigned long long>(seed), f.won ? "won" : "lost", f.hpLeft, f.seconds);
    }
    std::sort(left.begin(), left.end());
    std::printf("fox level 3, 2 cats: %d won of 6; health left %d..%d\n", wins, left.front(), left.back());
    EXPECT_GE(wins, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryAnimal, FightBalance,
                         ::testing::Values(Case{"Game", "fox"}, Case{"GameDeer", "deer"},
                                           Case{"GameGoose", "goose"}),
                         [](const auto& test) { return std::string(test.param.animal); });

}  // namespace
}  // namespace wh
