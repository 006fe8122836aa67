// The enemies assist of the player's difficulty: a spawner keeps MaxObject
// times the factor of its own enemies alive (rounded, one at least), and the
// cap follows a change at once.
#include <algorithm>

#include "ai/ai_fixture.h"
#include "ai/enemy_spawner.h"
#include "common/settings.h"
#include "engine/core/scene_runtime.h"

namespace wh::test {
namespace {

TEST(EnemySpawnerAssist, KeepsMaxObjectTimesTheEnemiesFactorAlive) {
    AIWorld w;
    w.Floor(30);
    SceneObject* cat = SceneRuntime::CreateTemplateRoot(w.scene, "Cat");
    cat->SetTag("Enemy");
    w.Prey({0, 0, 0});
    SceneObject* o = w.scene.CreateObject("Spawner");
    o->SetLocalScale({8, 1, 8});
    auto* s = o->AddComponent<EnemySpawner>();
    s->Objectman = {cat};
    s->MaxObject = 4;
    s->TimeSpawn = 0.05f;
    w.engine.Start();
    Settings& settings = *Settings::Of(w.engine);
    auto alive = [&] {
        return static_cast<int>(std::count_if(s->spawnList.begin(), s->spawnList.end(),
                                              [](const Ref<SceneObject>& e) { return bool(e); }));
    };
    struct Case {
        Difficulty difficulty;
        int cap;
    } cases[] = {{Difficulty::Gentle, 2}, {Difficulty::Normal, 4}, {Difficulty::Wild, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(DifficultyName(c.difficulty));
        settings.SetDifficulty(c.difficulty);
        EXPECT_EQ(s->MaxCount(), c.cap);
        // Fewer allowed than alive: the spawner waits for them to fall.
        for (const Ref<SceneObject>& e : s->spawnList)
            if (e) w.scene.Destroy(e.get());
        w.Frames(200);
        EXPECT_EQ(alive(), c.cap);
    }
    // Rounding never leaves a spawner of one enemy with none.
    s->MaxObject = 1;
    settings.SetAssists({1, 0.25f, 1, DeathCost::DeathWindow});
    EXPECT_EQ(s->MaxCount(), 1);
    s->MaxObject = 0;
    EXPECT_EQ(s->MaxCount(), 0);
}

}  // namespace
}  // namespace wh::test
