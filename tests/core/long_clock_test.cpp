// The frame clock after hundreds of game hours: time since start still moves
// by each frame's delta, and delayed removals, Invoke calls, routine waits and
// the differences components take stay exact.
#include <gtest/gtest.h>

#include "common/engine.h"
#include "common/registry.h"
#include "common/routine.h"
#include "common/scene.h"

namespace wh::test {
namespace {

class LongWaiter : public Component {
    WH_COMPONENT(LongWaiter, Component)
  public:
    int resumed = 0;
    Routine Run() {
        co_await WaitSeconds{0.5f};
        ++resumed;
    }
};
WH_REGISTER_COMPONENT(LongWaiter);
void LongWaiter::Describe(ClassBuilder&) {}

TEST(LongClock, TimersStillRunAtAMillionSecondsOfGameTime) {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDelta = true;
    cfg.storePath = ":memory:";
    Engine engine(cfg);
    Scene& s = engine.NewScene("T");
    engine.Start();
    // To a clock of 10^6 s (278 game hours) quickly: 200 s a frame.
    engine.clock().SetTimeScale(10000);
    while (engine.clock().time() < 1e6) engine.Frame(0.02f);
    engine.clock().SetTimeScale(1);
    const double start = engine.clock().time();
    ASSERT_GE(start, 1e6);

    engine.Frame(0.02f);
    EXPECT_EQ(engine.clock().Since(start), 0.02f) << "a 0.02 s frame still adds 0.02 s";
    EXPECT_NEAR(engine.clock().time() - start, 0.02, 1e-9);

    SceneObject* doomed = s.CreateObject("Doomed");
    Ref<SceneObject> held(doomed);
    s.Destroy(doomed, 1.0f);
    auto* w = s.CreateObject("Waiter")->AddComponent<LongWaiter>();
    int invoked = 0;
    w->Invoke(0.3f, [&] { ++invoked; });
    engine.Frame(0.02f);
    w->StartRoutine(w->Run());
    const double began = engine.clock().time();
    int frames = 0;
    while (held && frames < 200) {
        engine.Frame(0.02f);
        ++frames;
    }
    EXPECT_FALSE(held) << "a removal one second away is made";
    EXPECT_NEAR(frames, 50, 1) << "after one second, not later";
    EXPECT_EQ(invoked, 1) << "the Invoke call ran once";
    EXPECT_EQ(w->resumed, 1) << "the routine's wait ended";
    EXPECT_NEAR(engine.clock().Since(began), 0.02f * static_cast<float>(frames), 1e-4f);
}

}  // namespace
}  // namespace wh::test
