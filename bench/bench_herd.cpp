// Frame cost of a herd of enemies: N animals, each with an AI controller
// (straight or navmesh), CharacterSystem, CharacterMotor, CharacterStatus and
// CharacterAttack, on a 256 x 256 heightfield with 200 boxes, wandering around
// their home points and chasing a target that circles the valley; one whole
// engine frame per step, animation off and on. Prints ms per frame and the
// cost per animal for N = 10 to 2000. Goals: 1,000 straight-controller enemies
// within 2.4 ms a frame without animation and 4 ms with; the navmesh
// controller within 1.5x the straight one; the per-animal cost growing no more
// than 1.3x from 10 to 2,000 animals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <type_traits>

#include "ai/ai_character_controller.h"
#include "ai/ai_nav_agent_character_controller.h"
#include "character/character_attack.h"
#include "character/character_motor.h"
#include "character/character_status.h"
#include "character/character_system.h"
#include "common/animation.h"
#include "common/engine.h"
#include "common/nav.h"
#include "common/physics.h"
#include "common/random.h"
#include "rolling_ground.h"

namespace wh {
namespace {

using bench::RandomPoint;

// Circles the valley at a run, so the herd keeps noticing, chasing and losing it.
class CirclingTarget : public Component {
    WH_COMPONENT(CirclingTarget, Component)
  public:
    const TerrainCollider* ground = nullptr;
    void Update() override {
        float a = clock().time() * 0.08f;
        Vec3 p{std::cos(a) * 70, 0, std::sin(a * 1.3f) * 70};
        p.y = ground ? ground->SampleHeight(p) : 0;
        object().SetPosition(p);
    }
};
WH_REGISTER_COMPONENT(CirclingTarget);
void CirclingTarget::Describe(ClassBuilder&) {}

template <typename Controller>
void Build(Scene& s, int count, bool clips) {
    TerrainCollider* tc = bench::AddRollingGround(s);
    for (int i = 0; i < 200; ++i) {
        SceneObject* b = s.CreateObject("Box");
        Vec3 p = RandomPoint();
        Vec3 size{Random::Range(0.8f, 3.0f), Random::Range(0.8f, 2.5f), Random::Range(0.8f, 3.0f)};
        p.y = tc->SampleHeight(p) + size.y * 0.4f;
        b->SetPosition(p);
        b->AddComponent<BoxCollider>()->size = size;
    }
    SceneObject* target = s.CreateObject("Target");
    target->SetTag("Player");
    target->AddComponent<CirclingTarget>()->ground = tc;

    for (int i = 0; i < count; ++i) {
        SceneObject* a = s.CreateObject("Enemy");
        a->SetTag("Enemy");
        Vec3 p = RandomPoint();
        p.y = tc->SampleHeight(p) + 0.3f;
        a->SetPosition(p);
        auto* cc = a->AddComponent<CharacterController>();
        cc->radius = 0.42f;
        cc->height = 1.2f;
        cc->center = {0, 0.6f, 0};
        a->AddComponent<CharacterMotor>();
        a->AddComponent<CharacterStatus>()->HP = 1000;
        auto* sys = a->AddComponent<CharacterSystem>();
        sys->Speed = 0.35f;
        sys->ComboAttackLists = {"0"};
        AttackAnimation bite;
        bite.AttackName = "fox_bite";
        bite.AttackTime = 0.22f;
        sys->AttackAnimations.push_back(bite);
        sys->PoseIdle = "fox_idle";
        sys->PoseRun = "fox_run";
        a->AddComponent<CharacterAttack>();
        if (clips) {
            auto* an = a->AddComponent<Animation>();
            for (const char* n : {"fox_idle", "fox_run", "fox_bite"}) an->AddClip(AnimationClip::Find(n));
            an->clip = AnimationClip::Find("fox_idle");
        }
        auto* ai = a->AddComponent<Controller>();
        ai->TargetTag = {"Player"};
        ai->DistanceMoveTo = 12;
        ai->PatrolRange = 8;
        if constexpr (std::is_same_v<Controller, AINavAgentCharacterController>) {
            auto* agent = a->AddComponent<NavMeshAgent>();
            agent->radius = 0.42f;
            agent->height = 1.2f;
        }
    }
}

template <typename Controller>
void Herd(benchmark::State& st, bool clips) {
    const int count = static_cast<int>(st.range(0));
    Random::Seed(11);
    Engine engine;
    Scene& s = engine.NewScene("Herd");
    Build<Controller>(s, count, clips);
    engine.Start();
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60);  // land, pick wander points, plan paths
    for (auto _ : st) engine.Frame(1.0f / 60);
    st.counters["animals"] = count;
    // How many were chasing the target at the end, and (navmesh) how many had a path.
    int chasing = 0, paths = 0;
    for (Controller* ai : s.FindAll<Controller>()) {
        chasing += ai->ObjectTarget ? 1 : 0;
        if constexpr (std::is_same_v<Controller, AINavAgentCharacterController>)
            paths += ai->agent && ai->agent->hasPath() ? 1 : 0;
    }
    st.counters["chasing"] = chasing;
    if constexpr (std::is_same_v<Controller, AINavAgentCharacterController>) st.counters["paths"] = paths;
    // Seconds of frame time per animal (printed with its unit prefix, e.g. 2u).
    st.counters["per_animal"] = benchmark::Counter(static_cast<double>(st.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HerdStraight(benchmark::State& st) {
    Herd<AICharacterController>(st, false);
}
void BM_HerdStraightWithClips(benchmark::State& st) {
    Herd<AICharacterController>(st, true);
}
void BM_HerdNavmesh(benchmark::State& st) {
    Herd<AINavAgentCharacterController>(st, false);
}
void BM_HerdNavmeshWithClips(benchmark::State& st) {
    Herd<AINavAgentCharacterController>(st, true);
}

#define WH_HERD_SIZES \
    Arg(10)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(300)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_HerdStraight)->WH_HERD_SIZES;
BENCHMARK(BM_HerdStraightWithClips)->WH_HERD_SIZES;
BENCHMARK(BM_HerdNavmesh)->WH_HERD_SIZES;
BENCHMARK(BM_HerdNavmeshWithClips)->WH_HERD_SIZES;

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
