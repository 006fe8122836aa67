// Frame cost of the scene runtime and the cost of the tag index.
#include <benchmark/benchmark.h>

#include "common/engine.h"
#include "common/registry.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

class Ticker : public Component {
    WH_COMPONENT(Ticker, Component)
  public:
    void Update() override {}
};
WH_REGISTER_COMPONENT(Ticker);
void Ticker::Describe(ClassBuilder&) {}

// A whole headless frame over 10,000 objects, each with one empty per-frame
// component (goal: 0.3 ms per frame).
void BM_Frame10kObjects(benchmark::State& st) {
    Engine engine;
    Scene& s = engine.NewScene("Bench");
    for (int i = 0; i < 10000; ++i) s.CreateObject("o")->AddComponent<Ticker>();
    engine.Start();
    engine.Frame(0.02f);
    for (auto _ : st) engine.Frame(0.02f);
    st.counters["objects"] = 10000;
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMillisecond);

// The active objects of one tag among 10,000 objects of which 50 carry it
// (goal: 2 us).
void BM_FindObjectsWithTag(benchmark::State& st) {
    Engine engine;
    Scene& s = engine.NewScene("Bench");
    for (int i = 0; i < 10000; ++i) {
        SceneObject* o = s.CreateObject("o");
        o->SetTag(i % 200 == 0 ? "Enemy" : (i % 2 ? "Prop" : "Untagged"));
    }
    engine.Start();
    size_t found = 0;
    for (auto _ : st) {
        std::vector<SceneObject*> enemies = s.FindObjectsWithTag("Enemy");
        found = enemies.size();
        benchmark::DoNotOptimize(enemies.data());
    }
    st.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindObjectsWithTag)->Unit(benchmark::kMicrosecond);

// Copying a template of 12 objects with 3 components each.
void BM_InstantiateTemplate(benchmark::State& st) {
    Engine engine;
    Scene& s = engine.NewScene("Bench");
    SceneObject* root = s.CreateObject("animal");
    for (int i = 0; i < 11; ++i) s.CreateObject("bone", root);
    for (SceneObject* o : root->children()) o->AddComponent<Ticker>();
    engine.Start();
    for (auto _ : st) {
        SceneObject* c = s.Instantiate(root);
        s.Destroy(c);
        SceneRuntime::ProcessRemovals(s);
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
