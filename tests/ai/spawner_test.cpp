// Spawners (waking only near the player, dropping copies onto the ground at
// whole-unit offsets inside their area, the timer and the cap of their own
// live enemies), the spawner switch, and safe areas pushing enemies out and
// making them forget their target.
#include <algorithm>
#include <cmath>

#include "ai/ai_character_controller.h"
#include "ai/ai_fixture.h"
#include "ai/disable_spawner.h"
#include "ai/enemy_spawner.h"
#include "ai/safe_area.h"
#include "engine/core/scene_runtime.h"

namespace wh::test {
namespace {

// The tests run spawners, their switch and a safe area in a small simulated world and check what
// is spawned, where and when. This fixture lays the floor, makes a bare tagged template to copy
// and puts a player at the origin, because spawners wake by the player's distance. Each spawner
// test sets up its spawners and the player's place before the engine starts, then steps frames of
// 0.02 s, so 50 frames make a second. Results are read from each spawner's spawnList, which keeps
// an entry for every enemy made, including destroyed ones.
struct SpawnWorld : AIWorld {
    SceneObject* cat = nullptr;
    SceneObject* player = nullptr;
    SpawnWorld() {
        Floor(30);
        cat = SceneRuntime::CreateTemplateRoot(scene, "Cat");
        cat->SetTag("Enemy");
        player = Prey({0, 0, 0});
    }
    EnemySpawner* Spawner(Vec3 at, Vec3 scale, int max = 1000, float every = 0.1f) {
        SceneObject* o = scene.CreateObject("Spawner");
        o->SetPosition(at);
        o->SetLocalScale(scale);
        auto* s = o->AddComponent<EnemySpawner>();
        s->Objectman = {cat};
        s->MaxObject = max;
        s->TimeSpawn = every;
        return s;
    }
    // A Ref to a destroyed object tests false, so this counts the entries whose enemy still
    // exists, whereas the list's size counts all spawns so far.
    static int Alive(const EnemySpawner* s) {
        return static_cast<int>(std::count_if(s->spawnList.begin(), s->spawnList.end(),
                                              [](const Ref<SceneObject>& e) { return bool(e); }));
    }
};

TEST(EnemySpawnerTest, DropsEnemiesOntoTheGroundAtWholeOffsetsInsideItsArea) {
    SpawnWorld w;
    EnemySpawner* s = w.Spawner({2, 5, -1}, {10, 1, 6});
    w.engine.Start();
    // 30 s at one spawn per 0.1 s gives time for about 300 enemies, enough samples for the extreme
    // offsets to turn up and well under the cap of 1000.
    w.Frames(1500);
    ASSERT_GT(s->spawnList.size(), 200u);
    int minX = 99, maxX = -99, minZ = 99, maxZ = -99;
    for (const Ref<SceneObject>& e : s->spawnList) {
        ASSERT_TRUE(e);
        Vec3 p = e->position();
        // Offsets are measured from the spawner's centre at x = 2, z = -1. Small whole numbers are
        // exact in float, so the equality checks need no tolerance.
        float dx = p.x - 2, dz = p.z + 1;
        ASSERT_EQ(dx, std::round(dx));
        ASSERT_EQ(dz, std::round(dz));
        ASSERT_NEAR(p.y, 0.0f, 1e-3f) << "on the floor's top";
        EXPECT_EQ(e->rotation(), Quat::Identity());
        EXPECT_EQ(e->tag(), "Enemy");
        minX = std::min(minX, int(dx)), maxX = std::max(maxX, int(dx));
        minZ = std::min(minZ, int(dz)), maxZ = std::max(maxZ, int(dz));
    }
    // The lower edge is included and the upper is not: a scale of 10 yields -5 to 4, and a scale
    // of 6 yields -3 to 2.
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(maxX, 4);
    EXPECT_EQ(minZ, -3);
    EXPECT_EQ(maxZ, 2);
}

TEST(EnemySpawnerTest, NarrowAreasSpawnOnTheCentreAndNoGroundKeepsTheSpawnersHeight) {
    SpawnWorld w;
    EnemySpawner* line = w.Spawner({0, 3, 0}, {1, 1, 0});  // radius 1: the player is under it
    // Half a unit below the spawner, the player is inside its radius of 1 even when height counts.
    w.player->SetPosition({0, 2.5f, 0});
    // The floor reaches only 30 units from the origin, so nothing lies under this spawner.
    EnemySpawner* air = w.Spawner({100, 7, 100}, {4, 1, 4});
    air->PlayerEnter = false;  // spawns with nobody near
    w.engine.Start();
    w.Frames(100);
    ASSERT_GT(line->spawnList.size(), 5u);
    for (auto& e : line->spawnList) {
        EXPECT_EQ(e->position().x, 0.0f);
        EXPECT_EQ(e->position().z, 0.0f);
    }
    ASSERT_GT(air->spawnList.size(), 5u);
    for (auto& e : air->spawnList) EXPECT_EQ(e->position().y, 7.0f) << "no ground below";
}

TEST(EnemySpawnerTest, WakesOnlyNearThePlayerAndSpawnsAtOnceAfterAnIdleSpell) {
    SpawnWorld w;
    EnemySpawner* s = w.Spawner({0, 1, 0}, {10, 1, 10}, 1000, 1.0f);
    // The scale of 10 acts as the waking distance here: 11 units away leaves the spawner asleep, 9
    // wakes it.
    w.player->SetPosition({11, 0, 0});
    w.engine.Start();
    w.Frames(200);
    EXPECT_TRUE(s->spawnList.empty());
    EXPECT_FALSE(s->OnActive);
    w.player->SetPosition({9, 0, 0});
    w.Frames(1);
    EXPECT_TRUE(s->OnActive);
    EXPECT_EQ(s->spawnList.size(), 1u) << "idle for longer than TimeSpawn: the first comes at once";
    // 45 frames are 0.9 s, just short of TimeSpawn; the 10 after them bring it to 1.1 s and let
    // exactly one more enemy through.
    w.Frames(45);
    EXPECT_EQ(s->spawnList.size(), 1u);
    w.Frames(10);
    EXPECT_EQ(s->spawnList.size(), 2u) << "then one every TimeSpawn seconds";
}

TEST(EnemySpawnerTest, TheCapCountsOnlyItsOwnLiveEnemies) {
    SpawnWorld w;
    EnemySpawner* a = w.Spawner({0, 1, 0}, {10, 1, 10}, 3, 0.5f);
    EnemySpawner* b = w.Spawner({1, 1, 0}, {10, 1, 10}, 2, 0.5f);
    w.engine.Start();
    // 6 s at 0.5 s each would allow about a dozen spawns per spawner, so the lists stop at 3 and 2
    // because of the caps and not for lack of time.
    w.Frames(300);
    EXPECT_EQ(a->spawnList.size(), 3u) << "the other spawner's enemies do not limit it";
    EXPECT_EQ(b->spawnList.size(), 2u);
    EXPECT_EQ(a->ObjectsNumber, 3);

    // A destroyed enemy frees a place; the next comes no sooner than TimeSpawn
    // after the previous spawn.
    SpawnWorld v;
    EnemySpawner* s = v.Spawner({0, 1, 0}, {10, 1, 10}, 3, 1.0f);
    v.engine.Start();
    // Both waiting loops share this counter, so a spawner that never delivers ends in a failed
    // assertion instead of an endless loop.
    int frame = 0;
    while (s->spawnList.size() < 3 && frame < 500) v.Frames(1), ++frame;
    ASSERT_EQ(s->spawnList.size(), 3u);
    const float third = v.engine.clock().time();
    // The place is freed right after the third spawn, so the wait measured below comes from the
    // timer and not from the cap.
    v.scene.Destroy(s->spawnList[0].get());
    v.Frames(1);
    while (s->spawnList.size() < 4 && frame < 1000) v.Frames(1), ++frame;
    ASSERT_EQ(s->spawnList.size(), 4u);
    EXPECT_GE(v.engine.clock().time() - third, 1.0f - 1e-4f);
    EXPECT_EQ(SpawnWorld::Alive(s), 3);
    v.Frames(200);
    EXPECT_EQ(s->spawnList.size(), 4u) << "destroyed entries stay in the list";
}

TEST(EnemySpawnerTest, AnEmptyTemplateListOrEntrySpawnsNothing) {
    SpawnWorld w;
    EnemySpawner* none = w.Spawner({0, 1, 0}, {10, 1, 10});
    none->Objectman.clear();
    EnemySpawner* hole = w.Spawner({0, 1, 0}, {10, 1, 10});
    // The list has an entry, but it refers to no object, which is a different case from the
    // cleared list above.
    hole->Objectman = {Ref<SceneObject>()};
    w.engine.Start();
    w.Frames(50);
    EXPECT_TRUE(none->spawnList.empty());
    EXPECT_TRUE(hole->spawnList.empty());
}

TEST(DisableSpawnerTest, SwitchesTheSpawnersOffAtStartAndBackOn) {
    SpawnWorld w;
    EnemySpawner* a = w.Spawner({0, 1, 0}, {10, 1, 10});
    EnemySpawner* b = w.Spawner({2, 1, 0}, {10, 1, 10});
    auto* sw = w.scene.CreateObject("Switch")->AddComponent<DisableSpawner>();
    w.engine.Start();
    w.Frames(50);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(a->spawnList.empty());
    EXPECT_FALSE(sw->spawnersOn());

    sw->ToggleSpawners();
    w.Frames(20);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(a->spawnList.empty());
    // The count is taken before switching off; the 0.4 s that follow would fit four more spawns if
    // the spawner were still running.
    const size_t made = a->spawnList.size();
    sw->ToggleSpawners();
    w.Frames(20);
    EXPECT_EQ(a->spawnList.size(), made);
    for (auto& e : a->spawnList) EXPECT_TRUE(e) << "enemies already out stay";
}

TEST(SafeAreaTest, PushesAnEnemyOutBackwardsAndMakesItForgetItsTarget) {
    AIWorld w;
    SceneObject* area = w.scene.CreateObject("Den");
    area->AddComponent<BoxCollider>()->isTrigger = true;
    area->SetLocalScale({6, 4, 6});  // x and z from -3 to 3
    area->AddComponent<SafeArea>();
    auto* ai = w.Enemy<AICharacterController>({2, -1, 0});
    ai->SetEnabled(false);  // standing still: only the area moves it
    SceneObject* enemy = ai->gameObject();
    enemy->SetRotation(Quat::LookRotation({-1, 0, 0}));  // its back to the edge at x = 3
    enemy->GetComponent<CharacterMotor>()->SetEnabled(false);
    SceneObject* fox = w.Prey({-2, -1, 0});
    auto* foxCc = fox->AddComponent<CharacterController>();
    foxCc->center = {0, 0.6f, 0};
    // The controller is disabled, so it cannot drop the target itself; if the reference is empty
    // later, the area cleared it.
    ai->ObjectTarget = fox;
    w.engine.Start();
    w.Frames(10);  // ten physics steps of 0.02 s
    EXPECT_EQ(ai->ObjectTarget.get(), nullptr);
    // Each physics step pushes 0.05 units, so ten steps lead from 2 to 2.5. The tolerance allows
    // for one step more or less.
    EXPECT_NEAR(enemy->position().x, 2.0f + 0.05f * 10, 0.051f);
    EXPECT_EQ(fox->position(), Vec3(-2, -1, 0)) << "the player passes freely";
    w.Frames(100);
    const float out = enemy->position().x;
    EXPECT_GT(out, 3.0f);
    w.Frames(20);
    EXPECT_EQ(enemy->position().x, out) << "outside it stays put";
}

}  // namespace
}  // namespace wh::test
