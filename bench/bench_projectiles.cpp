// Frame cost of 1,000 live homing missiles (goal: at most 1 ms per frame at
// 60 frames per second on one core), and of 100 and 5,000 (goal: the cost per
// missile grows no more than 1.3x from 100 to 5,000). Each missile has a rigid body, a trigger
// volume and a seeking MoverMissile that locks on to the nearest of 40
// animals tagged "Enemy", turns toward it and jitters, over a flat ground;
// the physics step (trigger pairs included) is part of the frame. Two more
// runs split the figure: the same missiles with no animal in reach (flying
// straight, apart), and the homing movers alone, without bodies or triggers.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"
#include "projectiles/mover_missile.h"

namespace wh {
namespace {

Vec3 RandomPoint(float y) {
    return {Random::Range(-60.0f, 60.0f), y, Random::Range(-60.0f, 60.0f)};
}

// What the missiles home on, and what the world holds.
enum class Setup {
    Homing,       // 40 animals in lock-on range: the missiles swarm around them
    Free,         // no animal in range: the missiles fly straight, apart
    MoversAlone,  // homing, without rigid bodies or triggers: the movers' own cost
};

SceneObject* MissileTemplate(Scene& s, bool physics) {
    SceneObject* t = SceneRuntime::CreateTemplateRoot(s, "HomingQuill");
    SceneRuntime::AdoptTemplate(s, "HomingQuill", t);
    if (physics) {
        auto* rb = t->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 0.1f;
        auto* box = t->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.12f, 0.12f, 0.6f};
        box->meetsTriggers = false;  // as MissileBase sets it: its hit is never a trigger
    }
    auto* mover = t->AddComponent<MoverMissile>();
    mover->Seeker = true;
    mover->TargetTag = "Enemy";
    mover->DurationLock = 10;
    mover->LifeTime = 1e6f;
    mover->Noise = {1, 1, 1};
    return t;
}

void Missiles(benchmark::State& st, Setup setup) {
    const int count = static_cast<int>(st.range(0));
    Random::Seed(11);
    Engine engine;
    Scene& s = engine.NewScene("Bench");
    SceneObject* ground = s.CreateObject("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 40; ++i) {
        SceneObject* e = s.CreateObject("Enemy");
        e->SetTag("Enemy");
        Vec3 at = RandomPoint(0.6f);
        if (setup == Setup::Free) at.y = 500;  // far out of reach
        e->SetPosition(at);
        e->AddComponent<BoxCollider>()->size = {0.5f, 1.2f, 1.2f};
        auto* status = e->AddComponent<CharacterStatus>();
        status->HP = 1 << 30;
    }
    SceneObject* quill = MissileTemplate(s, setup != Setup::MoversAlone);
    for (int i = 0; i < count; ++i) s.Instantiate(quill, RandomPoint(2.0f), Random::Rotation());
    engine.Start();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);  // past the lock-on delay: all homing
    int locked = 0;
    for (MoverMissile* m : s.FindAll<MoverMissile>()) locked += m->target ? 1 : 0;
    for (auto _ : st) engine.Frame(1.0f / 60);
    st.counters["missiles"] = static_cast<double>(s.FindAll<MoverMissile>().size());
    st.counters["locked_at_start"] = locked;
    // Seconds of frame time per missile (printed with its unit prefix, e.g. 600n).
    st.counters["per_missile"] =
        benchmark::Counter(static_cast<double>(st.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HomingMissiles(benchmark::State& st) {
    Missiles(st, Setup::Homing);
}
void BM_FreeMissiles(benchmark::State& st) {
    Missiles(st, Setup::Free);
}
void BM_HomingMoversAlone(benchmark::State& st) {
    Missiles(st, Setup::MoversAlone);
}
BENCHMARK(BM_HomingMissiles)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeMissiles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomingMoversAlone)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
