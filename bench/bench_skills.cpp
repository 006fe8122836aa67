// Skill effect figures: 100 explosions (DamageSkill, radius 2.5, the bomb's
// blast) going off in one frame among 1,000 loose boxes and 50 damageable
// animals on a 50 x 50 floor (goal: at most 2 ms for the 100 explosions).
// "Explosions" times the blasts' own work (the sphere query, damage and
// pushes); "Frame" times a whole frame in which 100 blasts are spawned and go
// off, beside the same frame without them. Prints its figures; it does not
// fail on time.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/character_status.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/random.h"
#include "engine/core/scene_runtime.h"
#include "projectiles/damage_skill.h"

namespace wh {
namespace {

constexpr int kBodies = 1000;
constexpr int kAnimals = 50;
constexpr int kBlasts = 100;
constexpr float kSide = 50;

struct Field {
    std::vector<Rigidbody*> bodies;
    std::vector<Vec3> homes;
    std::vector<CharacterStatus*> animals;
    std::vector<Vec3> blastPoints;
    SceneObject* blast = nullptr;  // template
};

Vec3 RandomSpot(float y) {
    return {Random::Range(-kSide / 2, kSide / 2), y, Random::Range(-kSide / 2, kSide / 2)};
}

Field Build(Scene& s) {
    Random::Seed(7);
    Field f;
    SceneObject* floor = s.CreateObject("Floor");
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {kSide + 10, 1, kSide + 10};
    for (int i = 0; i < kBodies; ++i) {
        SceneObject* b = s.CreateObject("Box");
        const Vec3 at = RandomSpot(0.3f + 0.7f * static_cast<float>(i % 3));
        b->SetPosition(at);
        b->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
        f.bodies.push_back(b->AddComponent<Rigidbody>());
        f.homes.push_back(at);
    }
    for (int i = 0; i < kAnimals; ++i) {
        SceneObject* a = s.CreateObject("Animal");
        a->SetTag("Enemy");
        a->SetPosition(RandomSpot(0.5f));
        a->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* st = a->AddComponent<CharacterStatus>();
        st->HP = 1 << 30;
        f.animals.push_back(st);
    }
    f.blast = SceneRuntime::CreateTemplateRoot(s, "Blast");
    auto* d = f.blast->AddComponent<DamageSkill>();
    d->Damage = 1;
    d->Radius = 2.5f;
    d->Force = 1400;
    for (int i = 0; i < kBlasts; ++i) f.blastPoints.push_back(RandomSpot(0.2f));
    return f;
}

// Puts every box back where it started, at rest.
void Reset(Field& f) {
    for (size_t i = 0; i < f.bodies.size(); ++i) {
        f.bodies[i]->gameObject()->SetPosition(f.homes[i]);
        f.bodies[i]->SetVelocity({0, 0, 0});
        f.bodies[i]->SetAngularVelocity({0, 0, 0});
    }
}

// The blasts' own work: 100 live explosions set off one after another.
void BM_Explosions(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.NewScene("Blasts");
    Field f = Build(s);
    std::vector<DamageSkill*> blasts;
    for (Vec3 p : f.blastPoints) {
        SceneObject* b = s.Instantiate(f.blast, p, Quat::Identity());
        blasts.push_back(b->GetComponent<DamageSkill>());
    }
    engine.Start();
    engine.RunFrames(1, 0.02f);  // the blasts went off once as they started
    size_t hits = 0;
    for (auto _ : state) {
        for (DamageSkill* d : blasts) d->Explode();
        ++hits;
    }
    state.counters["bodies"] = kBodies;
    state.counters["explosions"] = kBlasts;
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Explosions)->Unit(benchmark::kMillisecond);

// A whole frame (one physics step) with 100 blasts spawned just before it,
// or (range 0) none.
void BM_Frame(benchmark::State& state) {
    const bool withBlasts = state.range(0) != 0;
    Engine engine;
    Scene& s = engine.NewScene("Blasts");
    Field f = Build(s);
    engine.Start();
    engine.RunFrames(30, 0.02f);  // let the boxes settle
    std::vector<SceneObject*> made;
    for (auto _ : state) {
        state.PauseTiming();
        for (SceneObject* o : made) s.Destroy(o);
        made.clear();
        engine.Frame(0.0f);  // the removals
        Reset(f);
        state.ResumeTiming();
        if (withBlasts)
            for (Vec3 p : f.blastPoints) made.push_back(s.Instantiate(f.blast, p, Quat::Identity()));
        engine.Frame(0.02f);
    }
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
