// Frame cost of many animals walking to random points on a terrain: each has
// a CharacterController, a CharacterMotor and a CharacterSystem driven by
// MoveToPosition every frame, as the AI drives enemies (goal: at most 3 ms per
// frame for 500 animals on one core, and a per-animal cost that grows no more
// than 1.3x from 50 to 500 animals). A second run adds the fox's named clips.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/character_motor.h"
#include "character/character_system.h"
#include "common/animation.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/random.h"
#include "rolling_ground.h"

namespace wh {
namespace {

struct Walkers {
    std::vector<CharacterSystem*> animals;
    std::vector<Vec3> goals;
};

using bench::RandomPoint;

Walkers Build(Scene& s, int count, bool clips) {
    TerrainCollider* tc = bench::AddRollingGround(s);
    Walkers w;
    for (int i = 0; i < count; ++i) {
        SceneObject* a = s.CreateObject("Animal");
        Vec3 p = RandomPoint();
        p.y = tc->SampleHeight(p) + 0.3f;
        a->SetPosition(p);
        auto* cc = a->AddComponent<CharacterController>();
        cc->radius = 0.42f;
        cc->height = 1.2f;
        cc->center = {0, 0.6f, 0};
        a->AddComponent<CharacterMotor>();
        auto* sys = a->AddComponent<CharacterSystem>();
        sys->ComboAttackLists = {"0"};
        AttackAnimation bite;
        bite.AttackName = "fox_bite";
        bite.AttackTime = 0.22f;
        sys->AttackAnimations.push_back(bite);
        sys->PoseIdle = "fox_idle";
        sys->PoseRun = "fox_run";
        if (clips) {
            auto* an = a->AddComponent<Animation>();
            for (const char* n : {"fox_idle", "fox_run"}) an->AddClip(AnimationClip::Find(n));
            an->clip = AnimationClip::Find("fox_idle");
        }
        w.animals.push_back(sys);
        w.goals.push_back(RandomPoint());
    }
    return w;
}

void Drive(Walkers& w) {
    for (size_t i = 0; i < w.animals.size(); ++i) {
        CharacterSystem* s = w.animals[i];
        Vec3 p = s->gameObject()->position();
        Vec3 d = w.goals[i] - p;
        d.y = 0;
        if (d.Length() < 1.0f) w.goals[i] = RandomPoint();
        s->MoveToPosition(w.goals[i], 1, s->motor->controller->velocity().Length());
    }
}

void WalkToRandomPoints(benchmark::State& st, bool clips) {
    const int count = static_cast<int>(st.range(0));
    Random::Seed(7);
    Engine engine;
    Scene& s = engine.NewScene("Bench");
    Walkers w = Build(s, count, clips);
    engine.Start();
    for (int i = 0; i < 60; ++i) {  // settle on the ground and get going
        Drive(w);
        engine.Frame(1.0f / 60);
    }
    for (auto _ : st) {
        Drive(w);
        engine.Frame(1.0f / 60);
    }
    st.counters["animals"] = count;
    // Seconds of frame time per animal (printed with its unit prefix, e.g. 4u).
    st.counters["per_animal"] = benchmark::Counter(static_cast<double>(st.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AnimalsWalking(benchmark::State& st) {
    WalkToRandomPoints(st, false);
}
void BM_AnimalsWalkingWithClips(benchmark::State& st) {
    WalkToRandomPoints(st, true);
}
// Where the walkers stand depends on how many frames a run took, so each
// figure is the median of five fresh runs.
BENCHMARK(BM_AnimalsWalking)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AnimalsWalkingWithClips)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
