// State-machine animator: transitions on parameter changes, exit times,
// any-state transitions, the tag test, normalized time, speed, root motion
// and the "moved the object" callback; graphs from JSON.
#include "common/animator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"

using namespace wh;

namespace {

// Listens for the Animator's move callback. It reads the current state's tag inside the callback,
// so a test can tell what game code would see at that moment, not just after the frame.
class MoveCounter : public Component {
    WH_COMPONENT(MoveCounter, Component)
  public:
    void OnAnimatorMove() override {
        ++moves;
        if (auto* a = GetComponent<Animator>())
            lastTagWasAttack = a->GetCurrentAnimatorStateInfo(0).IsTag("Attack");
    }
    int moves = 0;
    bool lastTagWasAttack = false;
};
WH_REGISTER_COMPONENT(MoveCounter);
void MoveCounter::Describe(ClassBuilder&) {}

// Both keys hold the same x, so the head's x stays constant through the clip and identifies it. In
// a fade it shows the mix: with idle at 0 and run at 1, x = 0.5 means half of each.
AnimationClip& Clip(const std::string& name, float length, float x) {
    AnimationClip& c = AnimationClip::Create(name);
    c.length = length;
    c.AddPositionKey("Head", 0, {x, 0, 0});
    c.AddPositionKey("Head", length, {x, 0, 0});
    return c;
}

// The character graph contract: "State" 0 idle, 1 moving, 2 attacking, 3 hit.
AnimatorController& CharacterGraph() {
    // Hit needs both its condition and its exit time to leave, while the other transitions depend
    // on conditions alone. Attack0 needs two conditions at once; AttackIndex keeps its default 0
    // in these tests, so State decides.
    Json j = Json::parse(R"({
      "parameters": {"State": 0, "AttackIndex": 0},
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "clip": "g_idle"},
        {"name": "Move", "clip": "g_run", "speed": 2},
        {"name": "Attack0", "clip": "g_bite", "tag": "Attack", "loop": false},
        {"name": "Hit", "clip": "g_hit", "loop": false}
      ],
      "transitions": [
        {"from": "AnyState", "to": "Hit", "conditions": [["State", "Equals", 3]], "duration": 0},
        {"from": "Idle", "to": "Move", "conditions": [["State", "Equals", 1]], "duration": 0.2},
        {"from": "Move", "to": "Idle", "conditions": [["State", "Less", 1]], "duration": 0.2},
        {"from": "Idle", "to": "Attack0", "conditions": [["State", "Equals", 2], ["AttackIndex", "Equals", 0]], "duration": 0.1},
        {"from": "Attack0", "to": "Idle", "conditions": [["State", "NotEqual", 2]], "duration": 0.1},
        {"from": "Hit", "to": "Idle", "conditions": [["State", "Equals", 0]], "exitTime": 1, "duration": 0}
      ]})");
    // The clips must exist before FromJson runs, because a state naming an unknown clip makes the
    // load fail.
    Clip("g_idle", 1, 0);
    Clip("g_run", 1, 1);
    Clip("g_bite", 0.5f, 2);
    Clip("g_hit", 0.4f, 3);
    AnimatorController& g = AnimatorController::Create("test_character");
    std::string error;
    EXPECT_TRUE(g.FromJson(j, "", &error)) << error;
    return g;
}

// Builds a wolf with a child called Head, the name the clips' tracks use. Members initialise in
// declaration order and each uses earlier ones, so engine, scene, root and the components must
// keep this order.
struct Fixture {
    Engine engine;
    Scene& scene = engine.NewScene("Graph");
    SceneObject* root = scene.CreateObject("Wolf");
    SceneObject* head = scene.CreateObject("Head", root);
    Animator* anim = root->AddComponent<Animator>();
    MoveCounter* counter = root->AddComponent<MoveCounter>();
    explicit Fixture(AnimatorController& g) {
        // The constructor body runs after both components are added, so the engine starts with the
        // graph already assigned.
        anim->controller = &g;
        engine.Start();
    }
    std::string Current() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    void Frames(int n, float dt = 0.05f) { engine.RunFrames(n, dt); }
};

}  // namespace

TEST(Animator, TransitionsFollowParameterChanges) {
    Fixture f(CharacterGraph());
    f.Frames(1);
    EXPECT_EQ(f.Current(), "Idle");
    EXPECT_NEAR(f.head->localPosition().x, 0, 1e-4);

    f.anim->SetInteger("State", 1);
    f.Frames(1);
    EXPECT_TRUE(f.anim->IsInTransition());
    EXPECT_EQ(f.Current(), "Idle") << "the source stays current while the fade runs";
    f.Frames(2);  // the fade started at weight 0; two frames later 0.1 of 0.2 s: halfway
    EXPECT_NEAR(f.head->localPosition().x, 0.5f, 1e-3);
    // These two frames bring the fade to 0.2 of 0.2 s, which makes Move the current state and
    // leaves only its pose.
    f.Frames(2);
    EXPECT_EQ(f.Current(), "Move");
    EXPECT_NEAR(f.head->localPosition().x, 1, 1e-4);

    // The attack is reached only from Idle: no path from Move.
    f.anim->SetInteger("State", 2);
    f.Frames(5);
    EXPECT_EQ(f.Current(), "Move");
    f.anim->SetInteger("State", 0);  // Less than 1
    // One frame starts the fade at weight 0 and four more of 0.05 s complete its 0.2 s. With fewer
    // frames Idle would not be current yet.
    f.Frames(5);
    EXPECT_EQ(f.Current(), "Idle");
    f.anim->SetInteger("State", 2);
    // One frame to start, then two of 0.05 s for the 0.1 s fade, so Attack0 becomes current in the
    // third.
    f.Frames(3);
    EXPECT_EQ(f.Current(), "Attack0");
    EXPECT_TRUE(f.anim->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
    // Only the third frame's callback can have seen Attack0, so this also checks that the callback
    // runs after the state is updated within a frame.
    EXPECT_TRUE(f.counter->lastTagWasAttack);
    f.anim->SetInteger("State", 1);  // NotEqual 2
    // Idle leads on to Move while State is 1, but that fade takes longer than this check waits,
    // and Idle would stay current during it anyway.
    f.Frames(3);
    EXPECT_EQ(f.Current(), "Idle");
    EXPECT_FALSE(f.anim->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
}

TEST(Animator, AnyStateFiresOnceAndExitTimeGatesTheWayBack) {
    Fixture f(CharacterGraph());
    f.Frames(1);
    f.anim->SetInteger("State", 3);
    // With a duration of 0 there is no fade, so Hit is current in the same frame that sees the
    // parameter.
    f.Frames(1);
    ASSERT_EQ(f.Current(), "Hit");
    f.Frames(2);  // State still 3: the any-state transition does not restart Hit
    AnimatorStateInfo info = f.anim->GetCurrentAnimatorStateInfo(0);
    // The frame that enters Hit adds no time; the two after it add 0.1 s of the 0.4 s clip, giving
    // 0.25. A restart on each frame would keep this at 0.
    EXPECT_NEAR(info.normalizedTime, 0.1f / 0.4f, 1e-4);
    f.anim->SetInteger("State", 0);
    f.Frames(2);  // nt 0.5: the exit time 1 holds it
    EXPECT_EQ(f.Current(), "Hit");
    // Hit stands at 0.2 s, and four frames of 0.05 s take it to 0.4 s, exactly one pass. The exit
    // falls on the last of them, so there is no frame to spare.
    f.Frames(4);
    EXPECT_EQ(f.Current(), "Idle");
}

TEST(Animator, NormalizedTimeSpeedAndPlay) {
    Fixture f(CharacterGraph());
    f.anim->SetInteger("State", 1);
    f.Frames(5);
    ASSERT_EQ(f.Current(), "Move");
    // Restarting Move discards the time it gathered during the fade, so the speed sum below starts
    // from exactly 0. State is still 1, which keeps Move from leaving.
    f.anim->Play("Move", 0, 0);
    EXPECT_EQ(f.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    f.anim->speed = 1.5f;
    f.Frames(2, 0.1f);  // 0.2 s x 1.5 animator x 2 state speed
    AnimatorStateInfo info = f.anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.6f, 1e-4);
    // The length is the clip's own; neither the animator's speed nor the state's scales it.
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.IsName("Move"));
    // The last argument is a fraction of the clip, and it shows at once, without running a frame.
    f.anim->Play("Move", 0, 0.25f);
    EXPECT_NEAR(f.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-6);
}

TEST(Animator, OnAnimatorMoveEveryFrameAndRootMotionMovesTheObject) {
    AnimationClip& walk = AnimationClip::Create("g_walk_root");
    walk.length = 1;
    // An empty track name addresses the animated object itself, not a child.
    walk.AddPositionKey("", 0, {0, 0, 0});
    walk.AddPositionKey("", 1, {0, 0, 2});  // two units forward per pass
    AnimatorController& g = AnimatorController::Create("test_root");
    // A graph can also be filled in directly. It has a single looping state and no transitions, so
    // Walk is all that ever plays.
    g.states.push_back({"Walk", "", &walk, 1, true});

    Fixture f(g);
    // The turn separates the two modes: a local pose ignores it and moves along z, while root
    // motion follows it and moves along x.
    f.root->SetLocalEulerAngles({0, 90, 0});  // facing +x
    f.Frames(4, 0.1f);
    EXPECT_EQ(f.counter->moves, 4);
    // Root motion off: the root track is the local pose.
    EXPECT_NEAR(f.root->localPosition().z, 0.8f, 1e-3);

    // Root motion adds steps to the present position, so the 0.8 left by the pose has to be
    // cleared first.
    f.root->SetLocalPosition({0, 0, 0});
    f.anim->applyRootMotion = true;
    f.anim->Play("Walk", 0, 0);
    f.Frames(11, 0.1f);  // one sample to start from, then ten frames = one whole pass
    EXPECT_EQ(f.counter->moves, 15);
    Vec3 p = f.root->localPosition();
    // Ten steps of 0.2 make 2.0, and the step across the loop's wrap is dropped, leaving 1.8. The
    // tolerance is well below one step, so losing or gaining another would fail.
    EXPECT_NEAR(p.x, 1.8f, 0.05f) << "moved along its own facing, less the frame lost at the wrap";
    EXPECT_NEAR(p.z, 0, 1e-3);
}

TEST(Animator, GraphFromContentAndBadGraphs) {
    Engine engine;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.LoadSceneFromText(R"({"name": "Birds", "objects": [
        {"name": "Bird", "components": [{"type": "Animator", "controller": "bird"}],
         "children": [{"name": "WingL"}, {"name": "WingR"}]}]})",
                                         "birds.json", &errors));
    engine.Start();
    auto* a = engine.scene()->FindByPath("Bird")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller.get(), nullptr);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("NewAnim"));
    a->SetInteger("AnimNum", 1);
    // That needs about 0.7 s, and 30 frames give 1.5 s, so the exact frame of the change does not
    // matter.
    engine.RunFrames(30, 0.05f);  // the exit time (one pass of 0.4 s) then a 0.3 s fade
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Glide");
    {
        LogCapture log;
        a->SetInteger("NoSuchParameter", 1);
        a->SetInteger("NoSuchParameter", 2);
        // Two writes to the same unknown name log one line, and the read below gives 0, so neither
        // write created the parameter.
        EXPECT_EQ(log.Count("NoSuchParameter"), 1);
        EXPECT_EQ(a->GetInteger("NoSuchParameter"), 0);
    }

    struct Case {
        const char* json;
        // A fragment the message must contain, not the whole text.
        const char* error;
    };
    // Each graph breaks one rule and satisfies the neighbouring ones, so the message points at the
    // intended rule. For example, the link to B has an exit time, and P is declared so that only
    // its operator is wrong.
    const Case bad[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state named B"},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "conditions or an exit time"},
        {R"({"parameters": {"P": 0}, "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "conditions": [["P", "Bigger", 1]]}]})",
         "Equals"},
        {R"({"states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "conditions": [["Q", "Equals", 1]]}]})",
         "no parameter named Q"},
        {R"({"states": [{"name": "A", "clip": "no_such_clip_here"}]})", "no clip named"},
    };
    for (const Case& c : bad) {
        AnimatorController g;
        std::string error;
        LogCapture quiet;
        EXPECT_FALSE(g.FromJson(Json::parse(c.json), "", &error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(AnimContent, EveryClipAndGraphInContentLoads) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(WH_CONTENT_DIR) / "anim")) {
        const std::string file = e.path().filename().string();
        const std::string suffix = ".controller.json";
        LogCapture log;
        // Graph files also end in .json, so this test has to come before the clip branch. The size
        // check keeps the subtraction from wrapping below zero on short names. A file
        // bird.controller.json is looked up as bird.
        if (file.size() > suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            EXPECT_NE(AnimatorController::Find(file.substr(0, file.size() - suffix.size()), WH_CONTENT_DIR),
                      nullptr)
                << file;
        } else if (e.path().extension() == ".json") {
            AnimationClip* c = AnimationClip::Find(e.path().stem().string(), WH_CONTENT_DIR);
            // Stops the test on null, since the next lines dereference the clip.
            ASSERT_NE(c, nullptr) << file;
            EXPECT_GT(c->length, 0) << file;
            EXPECT_FALSE(c->tracks.empty()) << file;
        } else {
            // Other files are neither counted nor checked for log lines.
            continue;
        }
        ++files;
        EXPECT_TRUE(log.lines().empty()) << file << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
    }
    // Without a minimum, an empty folder would pass with nothing checked.
    EXPECT_GE(files, 5);
}
