// CharacterSystem: the attack stack and combo steps on both animation paths,
// the hit freeze, an empty combo list, bad combo entries, steering, walking
// to a point and pushing loose bodies. Real physics and animation throughout.
#include "character/character_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_attack.h"
#include "character/character_motor.h"
#include "character/damage_manager.h"
#include "common/animator.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"

namespace wh {

// A damageable target that counts the hits it takes.
class CountingTarget : public DamageManager {
    WH_COMPONENT(CountingTarget, DamageManager)
  public:
    int hits = 0;
    // Takes the place of the real damage handling: the amount, push and attacker are ignored and
    // the call is counted, so the target survives any number of hits and needs no health set up.
    int ApplayDamage(int, Vec3, SceneObject*) override { return ++hits, 0; }
};
WH_REGISTER_COMPONENT(CountingTarget);
void CountingTarget::Describe(ClassBuilder& d) {
    d.Field("hits", &CountingTarget::hits);
}

// Records the controller hits of its object.
class HitRecorder : public Component {
    WH_COMPONENT(HitRecorder, Component)
  public:
    // The two vectors run in parallel: index k in both belongs to the same hit. They keep growing
    // until the test clears them.
    std::vector<Vec3> directions;
    std::vector<SceneObject*> objects;
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        directions.push_back(h.moveDirection);
        objects.push_back(h.object);
    }
};
WH_REGISTER_COMPONENT(HitRecorder);
void HitRecorder::Describe(ClassBuilder&) {}

namespace {

// 50 frames a second, so a 0.5 s attack clip spans 25 frames and a press gap of 0.3 s is 15
// frames.
constexpr float kDt = 0.02f;

// Clips built in code: three attacks of 0.5 s (held at their end), poses.
void MakeClips() {
    // The digit at the end of the name matters: Presses() reports an attack by its last character,
    // and Playing() cuts off the two-character prefix.
    for (const char* n : {"t_a0", "t_a1", "t_a2"}) {
        AnimationClip& c = AnimationClip::Create(n);
        c.length = 0.5f;
        c.wrapMode = WrapMode::Clamp;
        c.AddEulerKey("Head", 0, {0, 0, 0});
        c.AddEulerKey("Head", 0.5f, {30, 0, 0});
    }
    for (const char* n : {"t_idle", "t_run", "t_hit"}) {
        AnimationClip& c = AnimationClip::Create(n);
        c.length = 1;
        c.wrapMode = std::string(n) == "t_hit" ? WrapMode::Once : WrapMode::Loop;
        c.AddEulerKey("Head", 0, {0, 0, 0});
        c.AddEulerKey("Head", 1, {0, 10, 0});
    }
}

// The same attacks as a state-machine graph honouring State, AttackType,
// AttackIndex and the "Attack" tag.
void MakeGraph() {
    AnimatorController& g = AnimatorController::Create("t_graph");
    // Filled from empty lists, since the fixture builds the graph again for each test; should
    // Create() hand back a graph already filled, its states and transitions would otherwise
    // double.
    g.states.clear();
    g.transitions.clear();
    // The transitions below give "State" its meaning: 0 leads to Idle, 1 to Move, 2 to an attack
    // and 3 to Hit. "AttackIndex" then picks which of A0 to A3 plays.
    g.parameters = {{"State", 0}, {"AttackType", 0}, {"AttackIndex", 0}};
    auto state = [&](const char* name, const char* clip, const char* tag, bool loop) {
        AnimatorStateDef s;
        s.name = name;
        s.tag = tag;
        // Looked up by name while the graph is being built, so the clips must exist by then.
        s.clip = AnimationClip::Find(clip);
        s.loop = loop;
        g.states.push_back(s);
    };
    state("Idle", "t_idle", "", true);
    state("Move", "t_run", "", true);
    state("Hit", "t_hit", "", false);
    state("A0", "t_a0", "Attack", false);
    state("A1", "t_a1", "Attack", false);
    state("A2", "t_a2", "Attack", false);
    // A fourth attack state on the first clip: there are three attack clips, but a combo list of
    // four entries reaches step 3 and needs a state for it. Playing() tells it from A0 by the
    // state's name.
    state("A3", "t_a0", "Attack", false);
    g.defaultState = "Idle";
    auto when = [](const char* p, int v) { return AnimatorCondition{p, AnimatorConditionMode::Equals, v}; };
    auto tr = [&](const char* from, const char* to, std::vector<AnimatorCondition> c) {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.conditions = std::move(c);
        // The length of one test frame, which keeps the gaps between chained attacks short enough
        // for the idle-frame limits below.
        t.duration = 0.02f;
        g.transitions.push_back(t);
    };
    tr("", "Hit", {when("State", 3)});
    // Each state can go straight to an attack other than itself, so a chain need not pass through
    // Idle. An attack has no transition to itself: while "State" stays 2 and the index is
    // unchanged, it is not restarted.
    for (const char* from : {"Idle", "Move", "Hit", "A0", "A1", "A2", "A3"}) {
        for (int i = 0; i < 4; ++i) {
            std::string to = "A" + std::to_string(i);
            if (to != from)
                tr(from, to.c_str(), {when("State", 2), when("AttackType", 0), when("AttackIndex", i)});
        }
        // These are also the ways out of Hit and out of a finished attack: the state is left once
        // the character writes 0 or 1 to "State".
        if (std::string(from) != "Idle") tr(from, "Idle", {when("State", 0)});
        if (std::string(from) != "Move") tr(from, "Move", {when("State", 1)});
    }
}

class CharacterSystemTest : public ::testing::Test {
  protected:
    CharacterSystemTest() : sc(&engine.NewScene("Character")) {
        // The clips come before the graph, whose states look them up by name.
        MakeClips();
        MakeGraph();
    }
    // Animal(), Ground() and TargetInFront() build into whatever scene sc points at, so call this
    // before them.
    void Fresh() { sc = &engine.NewScene("Character"); }
    // An animal on the ground with the given animation path.
    CharacterSystem* Animal(bool kinegraph, Vec3 at = {0, 0, 0}, bool withHitPose = true) {
        SceneObject* a = sc->CreateObject("Animal");
        a->SetPosition(at);
        // The clips key an object named "Head", so the animal needs a child of that name for them
        // to move.
        sc->CreateObject("Head", a);
        auto* cc = a->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.2f;
        // Half the height, which puts the bottom of the capsule at 0.6 - 1.2 / 2 = 0: the object's
        // position is where its feet stand.
        cc->center = {0, 0.6f, 0};
        a->AddComponent<CharacterMotor>();
        auto* s = a->AddComponent<CharacterSystem>();
        a->AddComponent<CharacterAttack>();
        s->Kinegraph = kinegraph;
        s->SpeedAttack = 1;  // clips at speed 1: a step lasts 0.45 s to its 0.9 mark
        s->PoseIdle = "t_idle";
        s->PoseRun = "t_run";
        if (withHitPose) s->PoseHit = "t_hit";
        for (int i = 0; i < 3; ++i) {
            AttackAnimation attack;
            attack.AttackName = "t_a" + std::to_string(i);
            attack.AttackTime = kinegraph ? 0.4f : 0.2f;
            s->AttackAnimations.push_back(attack);
        }
        // Entries are separated by commas. On named clips each is an index into AttackAnimations,
        // so 0 to 2 are valid here.
        s->ComboAttackLists = {"0,1,2"};
        if (kinegraph) {
            // The two paths get different components: an Animator here, an Animation below. A test
            // that needs an Animation on a state-machine animal has to add it itself.
            a->AddComponent<Animator>()->controller = AnimatorController::Find("t_graph");
        } else {
            auto* an = a->AddComponent<Animation>();
            for (const char* n : {"t_idle", "t_run", "t_hit", "t_a0", "t_a1", "t_a2"})
                an->AddClip(AnimationClip::Find(n));
            an->clip = AnimationClip::Find("t_idle");
        }
        return s;
    }
    void Ground() {
        SceneObject* g = sc->CreateObject("Ground");
        // The box is one unit thick, so centring it half a unit down puts its top at y = 0.
        g->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {200, 1, 200};
    }
    CountingTarget* TargetInFront(CharacterSystem* s) {
        SceneObject* t = sc->CreateObject("Target");
        // The offset is in world axes, so the animal must still face +z. The near side of the
        // sphere is 1.2 - 0.3 = 0.9 away, clear of the animal's own radius of 0.4.
        t->SetPosition(s->gameObject()->position() + Vec3{0, 0.5f, 1.2f});
        // The animal is left without this tag; a target sharing the attacker's tag would not be
        // hurt.
        t->SetTag("Enemy");
        t->AddComponent<SphereCollider>()->radius = 0.3f;
        return t->AddComponent<CountingTarget>();
    }
    // The attack playing this frame ("" for none), as the combo sees it.
    static std::string Playing(CharacterSystem* s) {
        if (s->Kinegraph) {
            AnimatorStateInfo info = s->animator->GetCurrentAnimatorStateInfo(0);
            // Gives the state's name, such as "A1", where the named path gives "a1"; Presses()
            // evens out the two spellings.
            return info.IsTag("Attack") ? info.name : "";
        }
        auto* an = s->GetComponent<Animation>();
        // If two attacks overlap in a cross-fade, the one with the lower number is reported.
        for (const char* n : {"t_a0", "t_a1", "t_a2"})
            if (an->IsPlaying(n)) return std::string(n).substr(2);  // "a0"...
        return "";
    }
    // Runs `seconds`, pressing Attack every `every` seconds (0: never) from
    // the first frame; returns the attacks started in order and counts the
    // frames in which none played after the first press.
    std::vector<std::string> Presses(CharacterSystem* s, float every, int presses, float seconds,
                                     int* idleFrames = nullptr) {
        std::vector<std::string> started;
        std::string last;
        int nextPress = 0;
        // The half rounds to the nearest frame: 0.3 / 0.02 may come out just under 15 in floating
        // point, and plain truncation would then press a frame early.
        const int everyFrames = static_cast<int>(every / kDt + 0.5f);
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        if (idleFrames) *idleFrames = 0;
        for (int f = 0; f < frames; ++f) {
            // Press k falls on frame k x everyFrames, so a gap of 0.3 s presses on frames 0, 15,
            // 30 and so on. The press goes in before the frame runs, so that same frame can act on
            // it.
            if (nextPress < presses && f == nextPress * everyFrames) {
                s->Attack();
                ++nextPress;
            }
            engine.RunFrames(1, kDt);
            std::string now = Playing(s);
            std::string name = now.empty() ? "" : now.substr(now.size() - 1);
            // An attack is noted when the name changes, so one that restarts with no idle frame
            // between is not listed twice.
            if (!now.empty() && now != last) started.push_back("a" + name);
            if (now.empty() && idleFrames) ++*idleFrames;
            last = now;
        }
        return started;
    }
    // Declared before sc because members are initialised in this order and sc's first scene comes
    // from the engine.
    Engine engine;
    Scene* sc;
};

TEST_F(CharacterSystemTest, PressesWithinAFifthOfASecondCountOnceThenTwiceThenRestart) {
    // The gaps lie well to either side of the limits, at 5, 15 and 30 frames. The second press is
    // dropped as a repeat of the first, added to it, or taken as a new first press.
    struct Case {
        float gap;
        int stackAfterSecond;
    } cases[] = {{0.1f, 1}, {0.3f, 2}, {0.6f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // An engine for each case, so no earlier press or clock time carries over.
        Engine e;
        Scene& scene = e.NewScene("T");
        SceneObject* a = scene.CreateObject("A");
        auto* s = a->AddComponent<CharacterSystem>();
        s->ComboAttackLists = {"0"};
        e.Start();
        e.RunFrames(1, kDt);
        s->Attack();
        EXPECT_EQ(s->attackStack, 1);
        e.RunFrames(static_cast<int>(c.gap / kDt + 0.5f), kDt);
        s->Attack();
        EXPECT_EQ(s->attackStack, c.stackAfterSecond);
    }
}

// Both animation paths: the combo machine behaves the same.
class ComboPathTest : public CharacterSystemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ComboPathTest, ChainsWhilePressesComeEveryThirdOfASecond) {
    Ground();
    CharacterSystem* s = Animal(GetParam());
    CountingTarget* target = TargetInFront(s);
    engine.Start();
    engine.RunFrames(1, kDt);
    int idle = 0;
    // Entries 0, 1 and 2 follow each other; after the last the combo resets
    // and, with presses still coming, entry 0 plays again.
    std::vector<std::string> started = Presses(s, 0.3f, 5, 1.5f, &idle);
    // The presses fall at 0, 0.3, 0.6, 0.9 and 1.2 s, and steps end about every 0.45 s. At 0.45 s
    // two presses are already stacked, so entry 1 follows without a pause; the fourth attack
    // begins near 1.35 s.
    EXPECT_EQ(started, (std::vector<std::string>{"a0", "a1", "a2", "a0"}));
    EXPECT_LE(idle, 3) << "no pause between chained steps beyond the graph's fades";
    // Three hits for four attacks: the run stops at 1.5 s, before the last attack reaches its
    // damage moment.
    EXPECT_EQ(target->hits, 3) << "each step fires its damage moment once";
    // The step counts up when an attack ends, and the second "a0" is still under way.
    EXPECT_EQ(s->attackStep, 0);
}

TEST_P(ComboPathTest, SlowPressesPlayOneStepEachAndTheNextPressPlaysTheNextEntry) {
    CharacterSystem* s = Animal(GetParam());
    engine.Start();
    engine.RunFrames(1, kDt);
    int idle = 0;
    std::vector<std::string> started = Presses(s, 0.6f, 4, 2.4f, &idle);
    // At the end of each step no second press is stacked, so the animal goes idle, yet the place
    // in the list is kept: the next press plays entry 1, not entry 0 again. The list wraps after
    // entry 2.
    EXPECT_EQ(started, (std::vector<std::string>{"a0", "a1", "a2", "a0"}));
    // A step ends about 0.45 s after its press and the next press comes at 0.6 s, which leaves
    // some seven idle frames. Three for each of the four presses allows for fades.
    EXPECT_GE(idle, 3 * 4) << "the clip stops after each step";
}

TEST_P(ComboPathTest, BadComboEntriesAreSkippedWithoutACrash) {
    // Named clips play the entry's attack; the graph plays the state of the
    // combo step ("AttackIndex" is the step), with one state per step 0..3.
    struct Case {
        const char* list;
        std::vector<std::string> named, graph;  // started by presses 0.6 s apart
    } cases[] = {
        {"0,x,2", {"a0", "a2", "a0"}, {"a0", "a2", "a0"}},
        {"0,7,-1,1", {"a0", "a1", "a0"}, {"a0", "a3", "a0"}},
        {" 1 , 2", {"a1", "a2", "a1"}, {"a0", "a1", "a0"}},
        {"zz,,3", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Made anew for each case, so a message from one list cannot satisfy the check of the
        // next.
        LogCapture log;
        Fresh();  // a new scene per case
        CharacterSystem* s = Animal(GetParam());
        s->ComboAttackLists = {c.list};
        engine.Start();
        engine.RunFrames(1, kDt);
        EXPECT_EQ(Presses(s, 0.6f, 3, 1.8f), GetParam() ? c.graph : c.named);
        // The list with spaces is the one case with no bad entry. An empty text is reported too:
        // it counts as a blank entry, unlike having no list at all.
        EXPECT_EQ(log.Contains("is skipped"), std::string(c.list) != " 1 , 2");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ComboPathTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             // The parameter is passed to Animal() as its kinegraph argument.
                             return i.param ? "StateMachine" : "NamedClips";
                         });

TEST_F(CharacterSystemTest, AHitFreezesInputButTheStepInProgressStillAdvances) {
    CharacterSystem* s = Animal(false, {0, 0, 0}, false);  // no hit pose: the attack clip keeps playing
    auto* motor = s->GetComponent<CharacterMotor>();
    engine.Start();
    engine.RunFrames(1, kDt);
    s->Attack();
    engine.RunFrames(10, kDt);
    ASSERT_EQ(Playing(s), "a0");
    s->GotHit(15);  // a freeze of 15 frames' worth of time
    EXPECT_TRUE(s->hited);
    const int stack = s->attackStack;
    engine.RunFrames(1, kDt);
    s->Attack();
    EXPECT_EQ(s->attackStack, stack) << "presses are ignored";
    // Clears the direction first, so finding zero after Moving() shows that the call itself set
    // nothing.
    motor->Stop();
    s->Moving({1, 0, 0}, 1);
    EXPECT_EQ(motor->targetDirection, Vec3::Zero()) << "movement is ignored";
    // That makes 10 + 1 + 14 = 25 frames, or 0.5 s, since the press, past the step's end at 0.45
    // s, while the freeze has had 15 frames and still holds.
    engine.RunFrames(14, kDt);
    EXPECT_TRUE(s->hited);
    EXPECT_EQ(s->attackStep, 1) << "the step ended during the freeze";
    engine.RunFrames(3, kDt);
    EXPECT_FALSE(s->hited);
    EXPECT_TRUE(s->GetComponent<Animation>()->IsPlaying("t_idle"));
}

TEST_F(CharacterSystemTest, HitPoseAndTheOneFrameFreezeOnBothPaths) {
    CharacterSystem* named = Animal(false);
    CharacterSystem* graph = Animal(true, {5, 0, 0});
    CharacterSystem* hero = Animal(false, {-5, 0, 0});
    hero->IsHero = true;
    engine.Start();
    engine.RunFrames(2, kDt);
    // The checks that follow run before another frame does, so the pose and "State" 3 must be set
    // by GotHit() itself.
    for (CharacterSystem* s : {named, graph, hero}) s->GotHit(1);
    EXPECT_TRUE(named->hited);
    EXPECT_TRUE(named->GetComponent<Animation>()->IsPlaying("t_hit"));
    EXPECT_EQ(graph->animator->GetInteger("State"), 3);
    EXPECT_FALSE(hero->hited) << "heroes take no hit reaction";
    engine.RunFrames(3, kDt);
    EXPECT_FALSE(named->hited);
    EXPECT_FALSE(graph->hited);
    EXPECT_EQ(graph->animator->GetInteger("State"), 0);
}

TEST_F(CharacterSystemTest, AnEmptyComboListNeverEndsAFreezeNorRecoversTheMoveMultiplier) {
    CharacterSystem* s = Animal(false);
    s->ComboAttackLists.clear();
    engine.Start();
    engine.RunFrames(1, kDt);
    s->speedMoveMult = 0.3f;
    s->GotHit(1);
    // This press comes during the freeze, which already turns presses away.
    s->Attack();
    // Twenty frames are far more than the one-frame freeze asked for, so hited still being set
    // means that its countdown is not running.
    engine.RunFrames(20, kDt);
    EXPECT_TRUE(s->hited);
    EXPECT_FLOAT_EQ(s->speedMoveMult, 0.3f);
    EXPECT_EQ(s->attackStack, 0);
    // An active list index past the end behaves the same.
    s->ComboAttackLists = {"0"};
    // With one list the valid index is 0. The hit from above is still in force, so a countdown
    // that started again would show within these five frames.
    s->ComboType = 3;
    engine.RunFrames(5, kDt);
    EXPECT_TRUE(s->hited);
}

TEST_F(CharacterSystemTest, TheActiveComboListFollowsTheComboTypeAndItsText) {
    CharacterSystem* s = Animal(false);
    s->ComboAttackLists = {"0,1,2", "2"};
    engine.Start();
    engine.RunFrames(1, kDt);
    EXPECT_EQ(s->comboList, (std::vector<std::string>{"0", "1", "2"}));
    s->ComboType = 1;
    engine.RunFrames(1, kDt);
    EXPECT_EQ(s->comboList, (std::vector<std::string>{"2"}));
    // The index stays at 1 and just the text changes, so comparing ComboType alone would leave the
    // old entries in comboList.
    s->ComboAttackLists[1] = "1,0";
    engine.RunFrames(1, kDt);
    EXPECT_EQ(s->comboList, (std::vector<std::string>{"1", "0"}));
    s->ComboType = 0;
    engine.RunFrames(1, kDt);
    EXPECT_EQ(s->comboList, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(CharacterSystemTest, SteeringTurnsTowardsTheInputAndFavoursTheFacingDirection) {
    struct Case {
        Vec3 input;
        float expectSpeed;
    } cases[] = {
        {{0, 0, 1}, 10.0f},                                  // ahead: twice the base speed x 5
        {{1, 0, 0}, (1 + std::sin(18 * kDeg2Rad)) * 5.0f},   // beside: turns 18 degrees first
        {{0, 0, -1}, (1 - std::cos(36 * kDeg2Rad)) * 5.0f},  // behind: almost none
        {{0.05f, 0, 0}, 0.25f},                              // tiny input: no turn
    };
    // The expected speed is the input's length x (1 + facing · input) x 5, with the facing taken
    // after the turn. The turn covers a fifth of the angle: 90 degrees gives 18, so (1 + 0.309) x
    // 5 = 6.55; 180 gives 36, so (1 - 0.809) x 5 = 0.95. The tiny input gives 0.05 x 1 x 5 = 0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Moving() turns the animal, so each case starts with a new one that faces +z.
        Engine e;
        Scene& scene = e.NewScene("T");
        SceneObject* a = scene.CreateObject("A");
        a->AddComponent<CharacterController>();
        auto* m = a->AddComponent<CharacterMotor>();
        auto* s = a->AddComponent<CharacterSystem>();
        e.Start();
        e.RunFrames(1, kDt);
        s->Moving(c.input, 1);
        EXPECT_NEAR(m->targetDirection.Length(), c.expectSpeed, 0.02f);
        EXPECT_EQ(s->moveDirection(), m->targetDirection);
    }
}

TEST_F(CharacterSystemTest, MovingWhileAttackingGoesAtHalfSpeedAndRunsOnTheNamedPath) {
    CharacterSystem* s = Animal(false);
    auto* m = s->GetComponent<CharacterMotor>();
    engine.Start();
    engine.RunFrames(1, kDt);
    // Set by hand, and no frame runs from here on: each value checked comes straight from the call
    // before it.
    s->attacking = true;
    s->Moving({0, 0, 1}, 1);
    EXPECT_FLOAT_EQ(s->speedMoveMult, 0.5f);
    // Half the input, and the facing bonus of that half: 0.5 x (1 + 0.5) x 5.
    EXPECT_NEAR(m->targetDirection.z, 3.75f, 1e-4f);
    s->AnimationMove(1.0f);
    EXPECT_FALSE(s->attacking) << "a speed above MoveMagnitude cross-fades to the run pose";
    EXPECT_FLOAT_EQ(s->GetComponent<Animation>()->State("t_run")->speed, 2.0f);
}

TEST_F(CharacterSystemTest, WalksToAPointAndStopsWithinATenth) {
    Ground();
    CharacterSystem* named = Animal(false, {0, 0, 0});
    CharacterSystem* graph = Animal(true, {0, 0, 10});
    engine.Start();
    engine.RunFrames(10, kDt);
    // Three seconds of walking. The call is repeated before each frame, as it steers for the
    // moment and does not remember the goal.
    for (int i = 0; i < 150; ++i) {
        for (CharacterSystem* s : {named, graph}) {
            // The animal's own position is multiplied by zero, so the goal is fixed: 6 units along
            // +x in each animal's own lane. Both start facing +z and have to turn a quarter
            // circle.
            const Vec3 goal = s->gameObject()->position() * 0 + Vec3{6, 0, s == graph ? 10.0f : 0.0f};
            s->MoveToPosition(goal, 1, s->motor->controller->velocity().Length());
        }
        engine.RunFrames(1, kDt);
    }
    for (CharacterSystem* s : {named, graph}) {
        const Vec3 p = s->gameObject()->position();
        EXPECT_NEAR(p.x, 6.0f, 0.3f);
        EXPECT_GT(s->gameObject()->forward().x, 0.9f) << "turned towards the goal";
    }
    // 0.05 units away: the motor stops and the idle pose shows.
    const Vec3 here = named->gameObject()->position();
    named->MoveToPosition(here + Vec3{0.05f, 0, 0}, 1, 0);
    EXPECT_EQ(named->motor->targetDirection, Vec3::Zero());
    EXPECT_EQ(named->magnitudeTemp, 0.0f);
    // On the state machine an attack keeps "State" 2.
    graph->animator->SetInteger("State", 2);
    graph->MoveToPosition(graph->gameObject()->position(), 1, 0);
    EXPECT_EQ(graph->animator->GetInteger("State"), 2);
    // From a walk, by contrast, stopping does reset "State": 1 becomes 0, while the 2 above was
    // left alone.
    graph->animator->SetInteger("State", 1);
    graph->MoveToPosition(graph->gameObject()->position(), 1, 0);
    EXPECT_EQ(graph->animator->GetInteger("State"), 0);
}

TEST_F(CharacterSystemTest, MoveToPositionRotationEndsAtTheGivenPose) {
    CharacterSystem* s = Animal(false);
    engine.Start();
    engine.RunFrames(1, kDt);
    const Quat r = Quat::Euler(0, 90, 0);
    // No frame runs after this, so position and rotation must be exact at once. The direction's
    // length of 10 is what full input straight ahead gives, (1 + 1) x 5, here along the new
    // facing.
    s->MoveToPositionRotation({3, 1, 2}, r, 1, 0.2f);
    EXPECT_EQ(s->gameObject()->position(), (Vec3{3, 1, 2}));
    EXPECT_LT(Quat::Angle(s->gameObject()->rotation(), r), 0.01f);
    EXPECT_FLOAT_EQ(s->magnitudeTemp, 0.2f);
    EXPECT_NEAR(s->motor->targetDirection.Length(), 10.0f, 1e-3f);
}

TEST_F(CharacterSystemTest, EatAndLovePosesPlayOnlyOnThePlayersAnimalWhileHeld) {
    for (const char* n : {"t_eat", "t_love"}) {
        AnimationClip& c = AnimationClip::Create(n);
        c.length = 1;
        c.wrapMode = WrapMode::Loop;
        c.AddEulerKey("Head", 0, {0, 0, 0});
    }
    CharacterSystem* player = Animal(true);  // the poses use named clips whatever Kinegraph says
    CharacterSystem* other = Animal(false, {4, 0, 0});
    for (CharacterSystem* s : {player, other}) {
        s->PoseEat = "t_eat";
        s->PoseLove = "t_love";
        auto* an = s->GetComponent<Animation>();
        // The player was built for the state machine and has no Animation yet.
        if (!an) an = s->gameObject()->AddComponent<Animation>();
        an->AddClip(AnimationClip::Find("t_eat"));
        an->AddClip(AnimationClip::Find("t_love"));
        // Both animals ask for the eating pose, so main_character is what separates them.
        s->eatwatercontrol = 1;
    }
    player->main_character = true;
    engine.Start();
    engine.RunFrames(2, kDt);
    EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("t_eat"));
    EXPECT_FALSE(other->GetComponent<Animation>()->IsPlaying("t_eat"));
    player->eatwatercontrol = 0;
    player->lovecontrol = 1;
    engine.RunFrames(1, kDt);
    EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("t_love"));
}

TEST_F(CharacterSystemTest, JumpOnlyFromTheGround) {
    Ground();
    CharacterSystem* s = Animal(false, {0, 0.05f, 0});
    engine.Start();
    // Lets the animal drop the last 0.05 units and land; Jump() would do nothing before that.
    engine.RunFrames(20, kDt);
    ASSERT_TRUE(s->motor->isGrounded);
    s->Jump();
    EXPECT_FLOAT_EQ(s->motor->fallvelocity, 20.0f);
    engine.RunFrames(3, kDt);
    ASSERT_FALSE(s->motor->isGrounded);
    const float v = s->motor->fallvelocity;
    s->Jump();
    // Exact equality holds because no frame, and so no gravity, comes between reading v and the
    // second jump.
    EXPECT_EQ(s->motor->fallvelocity, v);
}

TEST_F(CharacterSystemTest, PushesLooseBodiesFromTheSideButNotFromAbove) {
    Ground();
    CharacterSystem* side = Animal(false, {0, 0, 0});
    auto* rec = side->gameObject()->AddComponent<HitRecorder>();
    auto box = [&](Vec3 at, bool kinematic) {
        SceneObject* b = sc->CreateObject("Box");
        // Heights of 0.5 rest these one-unit boxes on the ground, with their tops at y = 1.
        b->SetPosition(at);
        b->AddComponent<BoxCollider>()->size = {1, 1, 1};
        auto* rb = b->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    };
    Rigidbody* loose = box({2.0f, 0.5f, 0}, false);
    Rigidbody* under = box({-8.0f, 0.5f, 0}, false);
    Rigidbody* fixed = box({0, 0.5f, -2.0f}, true);
    // Directly above the "under" box, with its feet two units over the box's top.
    CharacterSystem* faller = Animal(false, {-8.0f, 3.0f, 0});
    engine.Start();
    engine.RunFrames(5, kDt);
    // Walk into the loose box from the side.
    bool pushed = false;
    for (int i = 0; i < 60 && !pushed; ++i) {
        side->MoveToPosition({10, 0, 0}, 1, 1);
        // Emptied before the frame, so what is recorded belongs to this frame and can be compared
        // with the velocity it left.
        rec->objects.clear();
        rec->directions.clear();
        engine.RunFrames(1, kDt);
        for (size_t k = 0; k < rec->objects.size(); ++k)
            if (rec->objects[k] == loose->gameObject()) {
                const Vec3 d = rec->directions.back();
                // The vertical part is dropped and the rest doubled: a move direction of (1, 0, 0)
                // leaves the box at (2, 0, 0).
                const Vec3 want = Vec3::Scale(d, {1, 0, 1}) * 2.0f;
                EXPECT_NEAR(loose->velocity().x, want.x, 1e-3f);
                EXPECT_NEAR(loose->velocity().y, 0.0f, 1e-3f);
                // Keeps the comparison above from passing on a near-zero push: at least three
                // quarters of the direction must point along x.
                EXPECT_GT(loose->velocity().x, 1.5f);
                pushed = true;
            }
    }
    EXPECT_TRUE(pushed);
    // Falling onto a box does not push it; a kinematic one is never pushed.
    engine.RunFrames(40, kDt);
    EXPECT_LT(std::fabs(under->velocity().x) + std::fabs(under->velocity().z), 0.05f);
    // On the ground its height would be near 0, on the box near 1, so 0.9 tells the two apart.
    EXPECT_GT(faller->gameObject()->position().y, 0.9f) << "it landed on the box";
    for (int i = 0; i < 30; ++i) {
        // The goal moves along with the animal, always 5 units ahead toward -z, so it never comes
        // close enough to stop.
        side->MoveToPosition(side->gameObject()->position() + Vec3{0, 0, -5}, 1, 1);
        engine.RunFrames(1, kDt);
    }
    EXPECT_EQ(fixed->velocity(), Vec3::Zero());
}

}  // namespace
}  // namespace wh
