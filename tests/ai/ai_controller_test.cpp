// The decision machine of both AI controllers (wander around home, notice the
// nearest target by tag within reach, chase, bite in range by mood or
// BrutalMode, give up beyond the chase range, the aiTime countdown and the
// mood draws with a seeded random), and the navmesh controller's walk: around
// a wall that stops the straight controller, re-planning only when the goal
// moves past its tolerance, and a crowd's plans spread over frames.
#include <cmath>
#include <type_traits>

#include "ai/ai_character_controller.h"
#include "ai/ai_fixture.h"
#include "ai/ai_nav_agent_character_controller.h"
#include "ai/path_requests.h"

namespace wh::test {
namespace {

// One hunter in a world of its own.
template <typename Controller>
struct Hunt {
    AIWorld w;
    Controller* ai = nullptr;
    CharacterSystem* character = nullptr;

    void Make(Vec3 at = {0, 0, 0}, const char* tag = "Enemy") {
        w.Floor(40);
        ai = w.Enemy<Controller>(at, tag);
        if constexpr (std::is_same_v<Controller, AINavAgentCharacterController>) {
            auto* agent = ai->gameObject()->template AddComponent<NavMeshAgent>();
            agent->radius = 0.4f;
        }
        character = ai->gameObject()->template GetComponent<CharacterSystem>();
        ai->TargetTag = {"Player"};
    }
    void Start() { w.engine.Start(); }
};

template <typename Controller>
class AIControllerTest : public ::testing::Test {};

using Controllers = ::testing::Types<AICharacterController, AINavAgentCharacterController>;
TYPED_TEST_SUITE(AIControllerTest, Controllers);

TYPED_TEST(AIControllerTest, WandersAroundHomeWithTheSeededDraws) {
    Hunt<TypeParam> h;
    h.Make({3, 0, -2});
    h.ai->PatrolRange = 6;
    h.Start();
    Random::Seed(7);
    // What the first frame draws, in order: the countdown, then x, then z.
    const int time = Random::RangeInclusive(10, 199);
    const float x = Random::Range(-6.0f, 6.0f), z = Random::Range(-6.0f, 6.0f);
    Random::Seed(7);
    h.w.Frames(1);
    EXPECT_EQ(h.ai->aiState, 1);
    EXPECT_EQ(h.ai->aiTime, time - 1) << "the countdown runs in the frame that drew it";
    EXPECT_EQ(h.ai->positionTemp, Vec3(3, 0, -2));
    EXPECT_EQ(h.ai->PositionTarget, Vec3(3 + x, 0, -2 + z));

    // It walks there and stays inside its square.
    const Vec3 goal = h.ai->PositionTarget;
    const float before = Vec2::Distance({goal.x, goal.z}, {3, -2});
    h.ai->aiTime = 10000;
    h.w.Frames(150);
    Vec3 p = h.ai->gameObject()->position();
    EXPECT_LT(Vec2::Distance({p.x, p.z}, {goal.x, goal.z}), std::max(0.5f, before * 0.5f));
    EXPECT_LE(std::fabs(p.x - 3), 6.5f);
    EXPECT_LE(std::fabs(p.z + 2), 6.5f);
}

TYPED_TEST(AIControllerTest, NoticesTheNearestTargetWithinReachButNeverItself) {
    Hunt<TypeParam> h;
    struct Case {
        float distance;
        bool rush;
        bool noticed;
    };
    for (Case c : {Case{4, false, true}, Case{6, false, false}, Case{6, true, true}, Case{60, true, true}}) {
        Hunt<TypeParam> t;
        t.Make({0, 0, 0}, "Player");  // it carries a target tag itself
        t.ai->RushMode = c.rush;
        t.ai->PatrolRange = 0;
        SceneObject* prey = t.w.Prey({c.distance, 0, 0});
        t.Start();
        t.w.Frames(1);
        EXPECT_EQ(t.ai->ObjectTarget.get(), c.noticed ? prey : nullptr)
            << c.distance << " units away, RushMode " << c.rush;
    }
    // Of two in reach, the nearer; other tags are ignored.
    h.Make();
    h.ai->PatrolRange = 0;
    h.w.Prey({4, 0, 0});
    SceneObject* nearer = h.w.Prey({0, 0, -3});
    h.w.Prey({1, 0, 0}, "Food");
    h.Start();
    h.w.Frames(1);
    EXPECT_EQ(h.ai->ObjectTarget.get(), nearer);
}

TYPED_TEST(AIControllerTest, BitesInRangeOnlyWhenReadyOrBrutal) {
    Hunt<TypeParam> h;
    h.Make();
    h.ai->PatrolRange = 0;      // the wander point is home: the chase starts in range
    h.ai->DistanceAttack = 50;  // overridden by the weapon's reach every frame
    SceneObject* prey = h.w.Prey({1.5f, 0, 0});
    h.Start();
    h.w.Frames(1);
    ASSERT_EQ(h.ai->ObjectTarget.get(), prey);
    EXPECT_FLOAT_EQ(h.ai->DistanceAttack, 2.0f) << "the status's PrimaryWeaponDistance";

    // A passive mood stands by without biting.
    h.ai->aiState = 2;
    h.ai->aiTime = 1000;
    h.w.Frames(20);
    EXPECT_FALSE(Bit(*h.character));
    EXPECT_EQ(h.ai->ObjectTarget.get(), prey);
    // Ready: it bites.
    h.ai->aiState = 0;
    h.w.Frames(1);
    EXPECT_TRUE(Bit(*h.character));

    // BrutalMode bites in a passive mood too.
    Hunt<TypeParam> brutal;
    brutal.Make();
    brutal.ai->PatrolRange = 0;
    brutal.ai->BrutalMode = true;
    brutal.w.Prey({1.5f, 0, 0});
    brutal.Start();
    brutal.w.Frames(1);
    brutal.ai->aiState = 3;
    brutal.ai->aiTime = 1000;
    brutal.w.Frames(1);
    EXPECT_TRUE(Bit(*brutal.character));
}

TYPED_TEST(AIControllerTest, ChasesThenGivesUpBeyondTheChaseRange) {
    Hunt<TypeParam> h;
    h.Make();
    h.ai->PatrolRange = 0;
    SceneObject* prey = h.w.Prey({4, 0, 0});
    h.Start();
    h.w.Frames(2);
    ASSERT_EQ(h.ai->ObjectTarget.get(), prey);
    EXPECT_EQ(h.ai->PositionTarget, prey->position()) << "the goal follows the target";
    h.ai->aiState = 1;
    h.ai->aiTime = 1000;
    h.w.Frames(30);
    EXPECT_LT(h.ai->gameObject()->position().x, 4.0f);
    EXPECT_GT(h.ai->gameObject()->position().x, 1.0f) << "it chased";

    // The prey runs off: the frame after the goal jumped, the target is dropped,
    // and a ready animal picks a wander point around home at once.
    h.ai->aiState = 0;
    h.ai->aiTime = 1000;
    h.ai->PatrolRange = 3;
    prey->SetPosition({30, 0, 0});
    h.w.Frames(2);
    EXPECT_EQ(h.ai->ObjectTarget.get(), nullptr);
    EXPECT_EQ(h.ai->aiState, 1);
    EXPECT_GE(h.ai->aiTime, 10);
    EXPECT_LE(h.ai->aiTime, 499);
    EXPECT_LE(std::fabs(h.ai->PositionTarget.x), 3.0f);
    EXPECT_LE(std::fabs(h.ai->PositionTarget.z), 3.0f);
}

TYPED_TEST(AIControllerTest, TheCountdownRedrawsTheMood) {
    Hunt<TypeParam> h;
    h.Make();
    h.ai->PatrolRange = 0;
    SceneObject* prey = h.w.Prey({1.5f, 0, 0});
    h.Start();
    h.w.Frames(1);
    ASSERT_EQ(h.ai->ObjectTarget.get(), prey);
    // Chasing: a spent countdown draws a mood 0..3 and 10..99 frames.
    h.ai->aiTime = 0;
    h.ai->aiState = 2;
    Random::Seed(99);
    const int mood = Random::RangeInclusive(0, 3), time = Random::RangeInclusive(10, 99);
    Random::Seed(99);
    h.w.Frames(1);
    EXPECT_EQ(h.ai->aiState, mood);
    EXPECT_EQ(h.ai->aiTime, time);
    h.ai->aiState = 2;
    h.w.Frames(3);
    EXPECT_EQ(h.ai->aiTime, time - 3);

    // Without a target: 10..199 frames once the countdown has run out.
    prey->SetActive(false);
    h.ai->ObjectTarget.reset();
    h.ai->aiState = 3;
    h.ai->aiTime = 2;
    h.w.Frames(2);
    EXPECT_EQ(h.ai->aiTime, 0);
    Random::Seed(5);
    const int mood2 = Random::RangeInclusive(0, 3), time2 = Random::RangeInclusive(10, 199);
    Random::Seed(5);
    h.w.Frames(1);
    EXPECT_EQ(h.ai->aiState, mood2);
    EXPECT_EQ(h.ai->aiTime, time2);
}

// A wall between hunter and prey: the straight controller runs into it, the
// navmesh controller goes round.
TEST(AINavAgentTest, WalksAroundAWallThatStopsTheStraightController) {
    auto run = [](auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        auto w = std::make_unique<AIWorld>();
        w->Floor(15);
        w->Box("Wall", {0, 1, 0}, {10, 2, 1});  // x from -5 to 5 across z = 0
        C* ai = w->Enemy<C>({0, 0, -6});
        if constexpr (std::is_same_v<C, AINavAgentCharacterController>)
            ai->gameObject()->template AddComponent<NavMeshAgent>()->radius = 0.4f;
        ai->TargetTag = {"Player"};
        ai->RushMode = true;
        ai->PatrolRange = 0;
        w->Prey({0, 0, 6});
        w->engine.Start();
        bool crossedWall = false;
        for (int i = 0; i < 500; ++i) {
            w->Frames(1);
            Vec3 p = ai->gameObject()->position();
            crossedWall = crossedWall || (std::fabs(p.x) < 5 && std::fabs(p.z) < 0.5f);
        }
        EXPECT_FALSE(crossedWall);
        return ai->gameObject()->position();
    };
    Vec3 straight = run(static_cast<AICharacterController*>(nullptr));
    Vec3 nav = run(static_cast<AINavAgentCharacterController*>(nullptr));
    EXPECT_LT(straight.z, -0.5f) << "the straight walk stays behind the wall";
    EXPECT_LT(Vec2::Distance({nav.x, nav.z}, {0, 6}), 2.5f) << "the navmesh walk reached the prey at " << nav;
}

TEST(AINavAgentTest, ReplansOnlyWhenTheGoalMovesPastTheTolerance) {
    AIWorld w;
    w.Floor(20);
    auto* ai = w.Enemy<AINavAgentCharacterController>({0, 0, 0});
    auto* agent = ai->gameObject()->AddComponent<NavMeshAgent>();
    agent->radius = 0.4f;
    ai->TargetTag = {"Player"};
    ai->PatrolRange = 0;
    ai->DistanceMoveTo = 30;
    SceneObject* prey = w.Prey({8, 0, 8});
    w.engine.Start();
    w.Frames(3);
    ASSERT_EQ(ai->ObjectTarget.get(), prey);
    ai->aiState = 2;
    ai->aiTime = 1000;
    const Vec3 planned = agent->destination();
    EXPECT_LT(Vec2::Distance({planned.x, planned.z}, {8, 8}), 0.3f);

    prey->SetPosition({8.5f, 0, 8});
    w.Frames(2);
    EXPECT_EQ(agent->destination(), planned) << "0.5 units: the old path stands";
    EXPECT_EQ(ai->positionTargetTemp, Vec3(8, 0, 8));
    prey->SetPosition({9.5f, 0, 8});
    w.Frames(2);
    EXPECT_LT(Vec2::Distance({agent->destination().x, agent->destination().z}, {9.5f, 8}), 0.3f)
        << "1.5 units from the last plan: planned again";
}

TEST(AINavAgentTest, ACrowdsPlansAreSpreadOverFrames) {
    AIWorld w;
    w.Floor(30);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = w.scene.CreateObject("Walker");
        o->SetPosition({-10.0f + i, 0, -10});
        agents.push_back(o->AddComponent<NavMeshAgent>());
    }
    w.engine.Start();
    w.Frames(1);
    PathRequests& line = PathRequests::Of(w.scene);
    const int64_t frame = w.engine.clock().frameCount();
    for (NavMeshAgent* a : agents) line.Request(a, {5, 0, 10}, frame);
    line.Request(agents[19], {6, 0, 10}, frame);  // asks again while waiting: keeps its place
    auto planned = [&] {
        int n = 0;
        for (NavMeshAgent* a : agents) n += a->hasPath() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(planned(), PathRequests::kPathsPerFrame);
    EXPECT_EQ(line.waiting(), agents.size() - PathRequests::kPathsPerFrame);
    line.Request(nullptr, {}, frame + 1);  // the next frame's first call serves the line
    EXPECT_EQ(planned(), 2 * PathRequests::kPathsPerFrame);
    line.Request(nullptr, {}, frame + 2);
    EXPECT_EQ(planned(), 20);
    EXPECT_EQ(line.waiting(), 0u);
    EXPECT_LT(Vec2::Distance({agents[19]->destination().x, agents[19]->destination().z}, {6, 10}), 0.3f);
}

}  // namespace
}  // namespace wh::test
