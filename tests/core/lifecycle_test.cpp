// Lifecycle order, removal timing, handles, run-time components and routines.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/test_components.h"
#include "engine/core/scene_runtime.h"

namespace wh::test {
namespace {

// The tests read one shared log, Calls(), in which recorders leave entries such as "a.Awake".
// Order is checked by comparing positions in it, and clearing it before a frame limits the check
// to that frame.
class LifecycleTest : public ::testing::Test {
  protected:
    // The log outlives a single test, so entries from the previous one must go first.
    void SetUp() override { Calls().clear(); }
    // The label is set before the component is attached, because attaching to a live object runs
    // Awake and OnEnable at once and their entries carry the label. Ownership moves to the object;
    // the returned pointer is good only while the component exists.
    Recorder* Add(SceneObject* o, const std::string& label) {
        auto r = std::make_unique<Recorder>();
        r->label = label;
        return static_cast<Recorder*>(o->AddComponentInstance(std::move(r)));
    }
    // Index of the first call equal to `what`, or -1.
    static int At(const std::string& what) {
        auto& c = Calls();
        auto it = std::find(c.begin(), c.end(), what);
        return it == c.end() ? -1 : static_cast<int>(it - c.begin());
    }
    Engine engine;
};

TEST_F(LifecycleTest, AwakeOfAllBeforeAnyStartAndStartBeforeFirstUpdate) {
    Scene& s = engine.NewScene("T");
    {
        // While `hold` lives, components attach without waking, so both objects are complete
        // before either gets a callback.
        SceneRuntime::SuspendActivation hold(s);  // as the loader builds a scene
        Add(s.CreateObject("a"), "a");
        Add(s.CreateObject("b"), "b");
    }
    engine.Start();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    Calls().clear();
    engine.Frame(0.02f);
    ASSERT_GE(At("a.Update"), 0);
    // Both Starts must precede the first FixedUpdate of `a`, so starting is a pass over the whole
    // scene and not something done just before each component's own update.
    EXPECT_LT(At("a.Start"), At("a.FixedUpdate"));
    EXPECT_LT(At("b.Start"), At("a.FixedUpdate"));
    EXPECT_LT(At("a.FixedUpdate"), At("a.Update"));
    EXPECT_LT(At("a.Update"), At("a.LateUpdate"));
    Calls().clear();
    engine.Frame(0.02f);
    EXPECT_EQ(At("a.Start"), -1) << "Start runs once";
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Scene& s = engine.NewScene("T");
    SceneObject* host = s.CreateObject("host");
    Recorder* spawner = Add(host, "spawner");
    Recorder* added = nullptr;
    // The update callback runs every frame; the null test keeps it to one added component.
    spawner->onUpdate = [&](Recorder& self) {
        if (!added) {
            added = Add(&self.object(), "late");
            // Checked right after Add returns, which shows that Awake and OnEnable run inside the
            // call and not later in the frame.
            EXPECT_EQ(Calls().back(), "late.OnEnable");
        }
    };
    engine.Start();
    engine.Frame(0.1f);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->updates, 0) << "not updated in the frame that made it";
    Calls().clear();
    engine.Frame(0.1f);
    EXPECT_LT(At("late.Start"), At("late.Update"));
    EXPECT_EQ(added->updates, 1);
}

TEST_F(LifecycleTest, InactiveObjectsAreNotCalledUntilShown) {
    Scene& s = engine.NewScene("T");
    SceneObject* parent = s.CreateObject("parent");
    SceneObject* child = s.CreateObject("child", parent);
    // Hidden before the recorder is added, so attaching it wakes nothing.
    parent->SetActive(false);
    Recorder* r = Add(child, "c");
    engine.Start();
    engine.RunFrames(3, 0.1f);
    EXPECT_TRUE(Calls().empty()) << "not even Awake while hidden";
    // The child's own flag stays true; only the combined state follows the hidden parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    // Checked without running a frame: SetActive itself delivers the delayed Awake and OnEnable.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    engine.Frame(0.1f);
    EXPECT_EQ(r->updates, 1);
    Calls().clear();
    parent->SetActive(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c.OnDisable"}));
    engine.Frame(0.1f);
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNoStartOrUpdate) {
    Scene& s = engine.NewScene("T");
    Recorder* r;
    {
        SceneRuntime::SuspendActivation hold(s);
        r = Add(s.CreateObject("o"), "r");
        // Disabled while activation is held, so it is already off when the scene wakes and gets
        // Awake without OnEnable.
        r->SetEnabled(false);
    }
    engine.Start();
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    engine.Frame(0.1f);
    // The log was not cleared, so "r.Awake" is entry 0 and OnEnable comes directly after it, with
    // no second Awake.
    EXPECT_EQ(At("r.OnEnable"), 1);
    EXPECT_LT(At("r.Start"), At("r.Update"));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    Scene& s = engine.NewScene("T");
    SceneObject* victim = s.CreateObject("victim");
    SceneObject* kid = s.CreateObject("kid", victim);
    Recorder* vr = Add(victim, "v");
    Add(kid, "k");
    Recorder* killer = Add(s.CreateObject("killer"), "killer");
    // These handles turn false once their target is gone. The raw pointers do not, so they must
    // not be used after the second frame.
    Ref<SceneObject> handle(victim);
    Ref<Recorder> compHandle(vr);
    bool stillThereInUpdate = false;
    killer->onUpdate = [&](Recorder& self) {
        // The second update falls in the second frame, after the log has been cleared of start-up
        // entries.
        if (self.updates == 2) {
            self.scene().Destroy(victim);
            stillThereInUpdate = static_cast<bool>(handle) && victim->isBeingDestroyed();
        }
    };
    engine.Start();
    engine.Frame(0.1f);
    Calls().clear();
    engine.Frame(0.1f);
    EXPECT_TRUE(stillThereInUpdate);
    EXPECT_FALSE(handle) << "gone after the frame";
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(s.FindByPath("victim/kid"), nullptr);
    // It still got this frame's LateUpdate, then OnDisable before OnDestroy, for the whole tree.
    EXPECT_LT(At("v.LateUpdate"), At("v.OnDisable"));
    EXPECT_LT(At("v.OnDisable"), At("v.OnDestroy"));
    // The child is disabled before its parent is destroyed, so disabling covers the tree first.
    EXPECT_LT(At("k.OnDisable"), At("v.OnDestroy"));
    EXPECT_GE(At("k.OnDestroy"), 0);
    // Only the killer is left; removing the victim took its child along.
    EXPECT_EQ(s.objectCount(), 1u);
}

TEST_F(LifecycleTest, DelayedRemovalWaitsForScaledTime) {
    Scene& s = engine.NewScene("T");
    SceneObject* o = s.CreateObject("short-lived");
    Ref<SceneObject> h(o);
    engine.Start();
    s.Destroy(o, 0.5f);
    // Four steps of 0.1 give 0.4, short of the 0.5 delay.
    engine.RunFrames(4, 0.1f);  // t = 0.4
    EXPECT_TRUE(h);
    engine.clock().SetTimeScale(0);
    // Ten more frames would pass the delay if it counted unscaled time.
    engine.RunFrames(10, 0.1f);  // paused: no game time passes
    EXPECT_TRUE(h);
    engine.clock().SetTimeScale(1);
    engine.Frame(0.1f);  // t = 0.5
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, RemovingAComponentLeavesItsObject) {
    Scene& s = engine.NewScene("T");
    SceneObject* o = s.CreateObject("o");
    Recorder* r = Add(o, "r");
    o->AddComponent<Base>();
    engine.Start();
    engine.Frame(0.1f);
    s.Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), r) << "still there until the end of the frame";
    engine.Frame(0.1f);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->GetComponent<Base>(), nullptr);
    EXPECT_GE(At("r.OnDestroy"), 0);
}

// Asks for another object's removal from inside its own OnDestroy. The handle is tested first, so
// a target that is already gone is skipped.
class KillOnDestroy : public Component {
    WH_COMPONENT(KillOnDestroy, Component)
  public:
    Ref<SceneObject> target;
    void OnDestroy() override {
        if (target) scene().Destroy(target.get());
    }
};
WH_REGISTER_COMPONENT(KillOnDestroy);
void KillOnDestroy::Describe(ClassBuilder& d) {
    d.Field("target", &KillOnDestroy::target);
}

TEST_F(LifecycleTest, DestroyedCallbackMayRemoveOthersInTheSamePass) {
    Scene& s = engine.NewScene("T");
    SceneObject* a = s.CreateObject("a");
    SceneObject* b = s.CreateObject("b");
    a->AddComponent<KillOnDestroy>()->target = b;
    Ref<SceneObject> hb(b);
    engine.Start();
    s.Destroy(a);
    // One frame must remove both: `b` is requested while the removal of `a` is being carried out,
    // so the pass has to pick up entries added while it runs.
    engine.Frame(0.1f);
    EXPECT_FALSE(hb);
    EXPECT_EQ(s.objectCount(), 0u);
}

class Waiter : public Component {
    WH_COMPONENT(Waiter, Component)
  public:
    std::vector<float> marks;
    // Notes the game time at the start, after a one-second wait and one frame later, so `marks`
    // shows both how far the routine got and when.
    Routine Run() {
        marks.push_back(clock().time());
        co_await WaitSeconds{1.0f};
        marks.push_back(clock().time());
        co_await NextFrame{};
        marks.push_back(clock().time());
    }
};
WH_REGISTER_COMPONENT(Waiter);
void Waiter::Describe(ClassBuilder&) {}

TEST_F(LifecycleTest, RoutinesWaitGameTimeAndStopWithTheirComponent) {
    Scene& s = engine.NewScene("T");
    auto* w = s.CreateObject("w")->AddComponent<Waiter>();
    engine.Start();
    engine.Frame(0.25f);
    w->StartRoutine(w->Run());
    ASSERT_EQ(w->marks.size(), 1u) << "runs at once up to its first wait";
    // The wait ends at 0.25 + 1.0 = 1.25. Steps of 0.25 are exact in binary, so the boundary has
    // no rounding error.
    engine.RunFrames(3, 0.25f);  // t = 1.0: started at 0.25, so not yet
    EXPECT_EQ(w->marks.size(), 1u);
    engine.Frame(0.25f);
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_FLOAT_EQ(w->marks[1], 1.25f);
    engine.Frame(0.25f);
    ASSERT_EQ(w->marks.size(), 3u);
    EXPECT_FLOAT_EQ(w->marks[2], 1.5f);

    // A routine of a removed component never resumes.
    auto* w2 = s.CreateObject("w2")->AddComponent<Waiter>();
    w2->StartRoutine(w2->Run());
    int fired = 0;
    w2->Invoke(0.1f, [&] { ++fired; });
    s.Destroy(w2->gameObject());
    // Ten frames cover 2.5 seconds, past both the 0.1 call and the one-second wait. The counter is
    // a local because `w2` no longer exists to be read.
    engine.RunFrames(10, 0.25f);
    EXPECT_EQ(fired, 0);
}

TEST_F(LifecycleTest, InvokeRunsOnceAfterItsDelay) {
    Scene& s = engine.NewScene("T");
    auto* r = Add(s.CreateObject("o"), "r");
    engine.Start();
    int fired = 0;
    r->Invoke(0.3f, [&] { ++fired; });
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(fired, 0);
    // Seven frames in all reach 0.7, more than twice the 0.3 delay, so a repeating call would
    // count above one.
    engine.RunFrames(5, 0.1f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace wh::test
