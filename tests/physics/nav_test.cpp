// The navmesh and its agent: a path around a wall, the desired velocity
// toward the next corner, arrival, and destinations off the mesh; when the
// navmesh is built.
#include "common/nav.h"

#include "engine/core/scene_runtime.h"
#include "physics/physics_fixture.h"

namespace wh::test {
namespace {

struct NavScene : PhysicsScene {
    SceneObject* walker;
    NavMeshAgent* agent;
    NavScene() {
        Floor(15);
        Box("Wall", {0, 1, 0}, {10, 2, 1});  // from x = -5 to 5 across z = 0
        walker = scene.CreateObject("Dog");
        walker->SetPosition({0, 0, -6});
        agent = walker->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->speed = 3;
        engine.Start();  // the scene has an agent: the navmesh is built now
    }
};

TEST(NavMeshTest, PathGoesAroundAWallAndTheDesiredVelocityPointsAtTheNextCorner) {
    NavScene t;
    ASSERT_TRUE(NavMesh::IsBuilt(t.scene));
    ASSERT_TRUE(t.agent->SetDestination({0, 0, 6}));
    EXPECT_TRUE(t.agent->hasPath());
    EXPECT_LT(Vec3::Distance(t.agent->destination(), {0, 0, 6}), 0.3f);
    std::vector<Vec3> corners = t.agent->corners();
    ASSERT_GE(corners.size(), 2u);
    // The first corner lies past an end of the wall, clear of it by about the agent radius.
    Vec3 first = corners[0];
    EXPECT_GT(std::fabs(first.x), 5.0f);
    EXPECT_LT(std::fabs(first.x), 6.5f);
    EXPECT_GT(t.agent->remainingDistance(), 12.0f);  // longer than the straight 12 m

    Vec3 v = t.agent->desiredVelocity();
    EXPECT_NEAR(v.Length(), 3.0f, 1e-3f);
    Vec3 to = first - t.walker->position();
    to.y = 0;
    EXPECT_GT(Vec3::Dot(v.Normalized(), to.Normalized()), 0.999f);
    EXPECT_EQ(t.walker->position(), Vec3(0, 0, -6));  // planning never moves the object

    // Walking the object along the desired velocity gets it there, around the wall.
    for (int i = 0; i < 400 && t.agent->desiredVelocity() != Vec3::Zero(); ++i) {
        t.walker->SetPosition(t.walker->position() + t.agent->desiredVelocity() * 0.02f);
        Vec3 p = t.walker->position();
        ASSERT_FALSE(std::fabs(p.x) < 5.0f && std::fabs(p.z) < 0.5f) << "walked through the wall at " << p;
    }
    Vec3 end = t.agent->destination(), at = t.walker->position();
    EXPECT_LT(Vec2::Distance({at.x, at.z}, {end.x, end.z}), 0.15f);
    EXPECT_EQ(t.agent->desiredVelocity(), Vec3::Zero());
    EXPECT_LT(t.agent->remainingDistance(), 0.1f);
}

TEST(NavMeshTest, StoppingDistanceStopAndOffMeshDestinations) {
    NavScene t;
    t.agent->stoppingDistance = 3;
    ASSERT_TRUE(t.agent->SetDestination({0, 0, -11}));
    EXPECT_NE(t.agent->desiredVelocity(), Vec3::Zero());
    t.walker->SetPosition({0, 0, -8.5f});
    EXPECT_EQ(t.agent->desiredVelocity(), Vec3::Zero());  // within 3 m of the end
    t.agent->isStopped = true;
    t.walker->SetPosition({0, 0, -5});
    EXPECT_EQ(t.agent->desiredVelocity(), Vec3::Zero());
    t.agent->isStopped = false;
    EXPECT_NE(t.agent->desiredVelocity(), Vec3::Zero());
    // Far off the floor there is no navmesh to go to.
    EXPECT_FALSE(t.agent->SetDestination({100, 0, 100}));
    EXPECT_FALSE(t.agent->hasPath());
    EXPECT_EQ(t.agent->desiredVelocity(), Vec3::Zero());
    Vec3 snapped;
    EXPECT_TRUE(NavMesh::SamplePosition(t.scene, {3, 1, 3}, snapped, 2));
    EXPECT_NEAR(snapped.y, 0, 0.3f);
    // Inside the wall the nearest walkable point is beyond the reach asked for.
    EXPECT_FALSE(NavMesh::SamplePosition(t.scene, {0, 1, 0.2f}, snapped, 0.3f));
}

// Enemies that come from a spawner's template: the navmesh is built as the
// scene loads, not in the frame of the first path; a scene that will never
// have an agent builds none.
TEST(NavMeshTest, IsBuiltAsTheSceneLoadsForAgentsItsTemplatesWillBring) {
    for (bool templateAgent : {true, false}) {
        PhysicsScene t;
        t.Floor(15);
        SceneObject* dog = SceneRuntime::CreateTemplateRoot(t.scene, "Dog");
        SceneRuntime::AdoptTemplate(t.scene, "Dog", dog);
        if (templateAgent) dog->AddComponent<NavMeshAgent>()->radius = 0.3f;
        t.engine.Start();
        EXPECT_EQ(NavMesh::IsBuilt(t.scene), templateAgent);  // before any path was asked for
        if (!templateAgent) continue;
        // A copy plans at once on the navmesh already there.
        SceneObject* copy = t.scene.Instantiate(dog, {0, 0, -6}, Quat::Identity());
        auto* agent = copy->GetComponent<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->SetDestination({0, 0, 6}));
    }
}

}  // namespace
}  // namespace wh::test
