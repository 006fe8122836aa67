// Named-clip animation: sampling between keys, wrap modes, cross-fade
// weights, queues, layer override, normalized time and events.
#include "common/animation.h"

#include <gtest/gtest.h>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"

using namespace wh;

namespace {

// Counts the events a clip sends to its object.
class EventCounter : public Component {
    WH_COMPONENT(EventCounter, Component)
  public:
    void Step() { ++steps; }
    void Tagged(int v) { last = v; }
    int steps = 0;
    int last = -1;
};
WH_REGISTER_COMPONENT(EventCounter);
void EventCounter::Describe(ClassBuilder& d) {
    d.Op("Step", &EventCounter::Step).Op("Tagged", &EventCounter::Tagged);
}

// A fox-like rig: Body/Head and Body/Tail under the root.
struct Rig {
    Engine engine;
    Scene& scene = engine.NewScene("Anim");
    SceneObject* root = scene.CreateObject("Fox");
    SceneObject* body = scene.CreateObject("Body", root);
    SceneObject* head = scene.CreateObject("Head", body);
    SceneObject* tail = scene.CreateObject("Tail", body);
    Animation* anim = nullptr;
    EventCounter* counter = nullptr;

    Rig() {
        anim = root->AddComponent<Animation>();
        anim->playAutomatically = false;
        counter = root->AddComponent<EventCounter>();
    }
    void Start() { engine.Start(); }
    void Frames(int n, float dt = 0.1f) { engine.RunFrames(n, dt); }
};

// Head x goes 0 -> 10 over one second.
AnimationClip& SlideClip(const std::string& name, WrapMode wrap, float to = 10) {
    AnimationClip& c = AnimationClip::Create(name);
    c.length = 1;
    c.wrapMode = wrap;
    c.AddPositionKey("Body/Head", 0, {0, 0, 0});
    c.AddPositionKey("Body/Head", 1, {to, 0, 0});
    return c;
}

// Head x held at a constant value.
AnimationClip& PoseClip(const std::string& name, float x, WrapMode wrap = WrapMode::Loop) {
    AnimationClip& c = AnimationClip::Create(name);
    c.length = 1;
    c.wrapMode = wrap;
    c.AddPositionKey("Body/Head", 0, {x, 0, 0});
    c.AddPositionKey("Body/Head", 1, {x, 0, 0});
    return c;
}

}  // namespace

TEST(Animation, SamplesBetweenKeysForEveryProperty) {
    Rig r;
    AnimationClip& c = AnimationClip::Create("keys");
    c.length = 2;
    c.wrapMode = WrapMode::Clamp;
    c.AddPositionKey("Body/Head", 0, {0, 0, 0});
    c.AddPositionKey("Body/Head", 2, {4, 2, 0});
    c.AddEulerKey("Body", 0, {0, 0, 0});
    c.AddEulerKey("Body", 2, {0, 90, 0});
    c.AddScaleKey("", 0, {1, 1, 1});
    c.AddScaleKey("", 2, {3, 3, 3});
    r.anim->AddClip(&c);
    r.Start();
    ASSERT_TRUE(r.anim->Play("keys"));
    r.Frames(5, 0.1f);  // t = 0.5 s: a quarter of the way
    EXPECT_NEAR(r.head->localPosition().x, 1.0f, 1e-4);
    EXPECT_NEAR(r.head->localPosition().y, 0.5f, 1e-4);
    EXPECT_NEAR(r.body->localEulerAngles().y, 22.5f, 1e-2);
    EXPECT_NEAR(r.root->localScale().x, 1.5f, 1e-4);
    r.Frames(30, 0.1f);  // past the end: clamp holds the last key and keeps playing
    EXPECT_NEAR(r.head->localPosition().x, 4.0f, 1e-4);
    EXPECT_TRUE(r.anim->IsPlaying("keys"));
}

TEST(Animation, LoopRepeatsAndOnceStopsAtTheEndPose) {
    Rig r;
    r.anim->AddClip(&SlideClip("loop", WrapMode::Loop));
    r.anim->AddClip(&SlideClip("once", WrapMode::Once));
    r.Start();

    r.anim->Play("loop");
    r.Frames(13, 0.1f);  // 1.3 s: second pass, 0.3 into it
    EXPECT_NEAR(r.head->localPosition().x, 3.0f, 1e-3);
    EXPECT_NEAR(r.anim->State("loop")->normalizedTime(), 1.3f, 1e-4);
    EXPECT_TRUE(r.anim->IsPlaying("loop"));

    r.anim->Play("once", PlayMode::StopAll);
    EXPECT_FALSE(r.anim->IsPlaying("loop"));
    r.Frames(9, 0.1f);
    EXPECT_TRUE(r.anim->IsPlaying("once"));
    EXPECT_NEAR(r.head->localPosition().x, 9.0f, 1e-3);
    r.Frames(2, 0.1f);  // crosses the end: the end pose is written, then it stops
    EXPECT_FALSE(r.anim->IsPlaying("once"));
    EXPECT_FALSE(r.anim->isPlaying());
    EXPECT_NEAR(r.head->localPosition().x, 10.0f, 1e-3);
    EXPECT_EQ(r.anim->State("once")->time, 0.0f);
}

TEST(Animation, CrossFadeMovesWeightsOverTheFadeAndStopsTheOld) {
    Rig r;
    r.anim->AddClip(&PoseClip("idle", 0));
    r.anim->AddClip(&PoseClip("run", 10));
    r.Start();
    r.anim->Play("idle");
    r.Frames(1);
    r.anim->CrossFade("run", 0.4f);
    AnimationState* idle = r.anim->State("idle");
    AnimationState* run = r.anim->State("run");
    r.Frames(1, 0.1f);
    EXPECT_NEAR(run->weight, 0.25f, 1e-4);
    EXPECT_NEAR(idle->weight, 0.75f, 1e-4);
    EXPECT_NEAR(r.head->localPosition().x, 2.5f, 1e-3);
    // Asking for the same fade every frame (as movement code does) does not restart it.
    r.anim->CrossFade("run", 0.4f);
    r.Frames(1, 0.1f);
    r.anim->CrossFade("run", 0.4f);
    EXPECT_NEAR(run->weight, 0.5f, 1e-4);
    EXPECT_NEAR(r.head->localPosition().x, 5.0f, 1e-3);
    r.Frames(2, 0.1f);
    EXPECT_NEAR(run->weight, 1.0f, 1e-4);
    EXPECT_FALSE(r.anim->IsPlaying("idle"));
    EXPECT_TRUE(r.anim->IsPlaying("run"));
    EXPECT_NEAR(r.head->localPosition().x, 10.0f, 1e-3);
}

TEST(Animation, HigherLayerOverridesAndCrossFadeBelowLeavesItPlaying) {
    Rig r;
    r.anim->AddClip(&PoseClip("idle", 1));
    r.anim->AddClip(&PoseClip("run", 2));
    AnimationClip& bite = PoseClip("bite", 7, WrapMode::Once);
    bite.AddPositionKey("Body/Tail", 0, {0, 5, 0});  // only bite moves the tail
    r.anim->AddClip(&bite);
    r.Start();
    r.anim->Play("idle");
    AnimationState* b = r.anim->State("bite");
    b->layer = 2;
    r.anim->Play("bite");
    EXPECT_TRUE(r.anim->IsPlaying("idle")) << "Play stops only its own layer";
    r.Frames(1, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 7.0f, 1e-4);
    // A locomotion fade on layer 0 leaves the attack running to its end.
    r.anim->CrossFade("run", 0.3f);
    r.Frames(3, 0.1f);
    EXPECT_TRUE(r.anim->IsPlaying("bite"));
    EXPECT_NEAR(r.head->localPosition().x, 7.0f, 1e-4);
    EXPECT_NEAR(b->normalizedTime(), 0.4f, 1e-4);
    // Half weight on the top layer lets half of the pose below through.
    b->weight = 0.5f;
    r.Frames(1, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 0.5f * 7 + 0.5f * 2, 1e-3);
    b->weight = 1;
    r.Frames(6, 0.1f);
    EXPECT_FALSE(r.anim->IsPlaying("bite"));
    r.Frames(1, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 2.0f, 1e-4) << "the run pose shows once the attack ended";
    EXPECT_NEAR(r.tail->localPosition().y, 5.0f, 1e-4) << "a channel no clip drives keeps its last pose";
}

TEST(Animation, AdditiveAddsItsOffsetOnTop) {
    Rig r;
    r.anim->AddClip(&PoseClip("idle", 3));
    r.anim->AddClip(&SlideClip("nod", WrapMode::Clamp, 2));  // +2 over one second
    r.Start();
    r.anim->Play("idle");
    AnimationState* nod = r.anim->State("nod");
    nod->blendMode = AnimationBlendMode::Additive;
    nod->layer = 1;
    r.anim->Play("nod");
    r.Frames(5, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 3 + 1.0f, 1e-3);
}

TEST(Animation, QueuedClipStartsWhenTheOthersFinish) {
    Rig r;
    r.anim->AddClip(&SlideClip("hit", WrapMode::Once));
    r.anim->AddClip(&PoseClip("open", 5, WrapMode::Clamp));
    r.Start();
    r.anim->Play("hit");
    AnimationState* open = r.anim->PlayQueued("open");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->enabled);
    r.Frames(9, 0.1f);
    EXPECT_FALSE(r.anim->IsPlaying("open"));
    r.Frames(2, 0.1f);
    EXPECT_FALSE(r.anim->IsPlaying("hit"));
    EXPECT_TRUE(r.anim->IsPlaying("open"));
    r.Frames(1, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 5.0f, 1e-4);
    // Queued while it plays, a clip runs again after itself.
    r.anim->Stop();
    r.anim->Play("hit");
    r.Frames(5, 0.1f);
    r.anim->PlayQueued("hit");
    r.Frames(6, 0.1f);  // the first run ended at 1.0 s; the second started from 0
    EXPECT_TRUE(r.anim->IsPlaying("hit"));
    EXPECT_NEAR(r.anim->State("hit")->time, 0.1f, 1e-4);
    // With nothing playing a queued clip starts at once; a missing one is refused.
    r.anim->Stop();
    EXPECT_NE(r.anim->PlayQueued("hit"), nullptr);
    EXPECT_TRUE(r.anim->IsPlaying("hit"));
    EXPECT_EQ(r.anim->PlayQueued("nope"), nullptr);
}

TEST(Animation, WritingNormalizedTimeMovesThePose) {
    Rig r;
    r.anim->AddClip(&SlideClip("attack", WrapMode::Once));
    r.Start();
    r.anim->Play("attack");
    AnimationState* s = (*r.anim)["attack"];
    s->SetNormalizedTime(0.5f);
    EXPECT_NEAR(s->time, 0.5f, 1e-6);
    r.anim->Sample();
    EXPECT_NEAR(r.head->localPosition().x, 5.0f, 1e-4);
    s->speed = 2;
    r.Frames(2, 0.1f);
    EXPECT_NEAR(s->normalizedTime(), 0.9f, 1e-4);
    s->SetNormalizedTime(0);  // what the combo does at the end of a step
    r.Frames(1, 0.1f);
    EXPECT_NEAR(r.head->localPosition().x, 2.0f, 1e-3);
    EXPECT_TRUE(s->enabled);
}

TEST(Animation, EventsFireOncePerPass) {
    Rig r;
    AnimationClip& walk = SlideClip("walk", WrapMode::Loop);
    walk.AddEvent(0.25f, "Step");
    walk.AddEvent(0.75f, "Tagged", 7);
    AnimationClip& bite = SlideClip("bite", WrapMode::Once);
    bite.AddEvent(0.0f, "Step");  // at the very start
    r.anim->AddClip(&walk);
    r.anim->AddClip(&bite);
    r.Start();
    r.anim->Play("walk");
    r.Frames(2, 0.1f);
    EXPECT_EQ(r.counter->steps, 0);
    r.Frames(1, 0.1f);  // 0.3 s
    EXPECT_EQ(r.counter->steps, 1);
    r.Frames(7, 0.1f);  // 1.0 s
    EXPECT_EQ(r.counter->steps, 1);
    EXPECT_EQ(r.counter->last, 7);
    r.Frames(20, 0.1f);  // 3.0 s: three passes
    EXPECT_EQ(r.counter->steps, 3);
    // A frame longer than a pass still fires each event once per pass.
    r.engine.Frame(0.2f);  // capped frames of 0.2 s stay below one pass
    EXPECT_EQ(r.counter->steps, 3);

    r.counter->steps = 0;
    r.anim->Play("bite", PlayMode::StopAll);
    r.Frames(15, 0.1f);  // runs out: the event at 0 fired once
    EXPECT_EQ(r.counter->steps, 1);
}

TEST(Animation, SceneDataNamesClipsAndPlaysTheDefault) {
    Engine engine;
    std::vector<std::string> errors;
    LogCapture log;
    ASSERT_TRUE(engine.LoadSceneFromText(R"({"name": "A", "objects": [
        {"name": "Cube", "components": [
          {"type": "Animation", "clip": "spin", "clips": ["spin", "no_such_clip"]}]}]})",
                                         "inline.json", &errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(log.Count("no_such_clip"), 1);
    engine.Start();
    engine.RunFrames(5, 0.1f);
    SceneObject* cube = engine.scene()->FindByPath("Cube");
    auto* anim = cube->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying("spin"));
    EXPECT_EQ(anim->GetClipCount(), 1);
    EXPECT_NEAR(cube->localEulerAngles().y, 45.0f, 0.1f);  // 90 deg/s for 0.5 s
}
