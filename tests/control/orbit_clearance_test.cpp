// The orbit camera against what stands behind the animal: swung into a hill,
// a wall, a rock and a bush while the animal backs towards them, it never
// stands inside the ground or a collider, keeps its clearance from them, and
// the animal stays in view (nothing solid between, see-through props faded
// while in the way and restored afterwards).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "character/character_system.h"
#include "common/engine.h"
#include "common/physics.h"
#include "common/render.h"
#include "control/orbit.h"
#include "control/see_through.h"

namespace wh {
namespace {

// An animal on the ground with the orbit camera behind it (on the -z side).
struct World {
    World() : scene(engine.NewScene("Clearance")) {
        fox = scene.CreateObject("Fox");
        rig = scene.CreateObject("Rig");
        rig->AddComponent<Camera>();
        orbit = rig->AddComponent<OrbitSceneObject>();
        orbit->Target = fox;
        orbit->CameraLength = -5.5f;
        orbit->AngleOffset = {0, -0.2f};
        orbit->TargetOffset = {0, 0.9f, 0};
    }

    // Ground over x, z in -32..32 with heights h(x, z) (world coordinates).
    void Ground(const std::function<float(float, float)>& h) {
        SceneObject* t = scene.CreateObject("Terrain");
        t->SetPosition({-32, 0, -32});
        ground = t->AddComponent<TerrainCollider>();
        ground->SetHeightfield(Heightfield::FromFunction(
            129, 129, {64, 64}, [&](float x, float z) { return h(x - 32, z - 32); }));
    }

    // Where the camera stands now must be clear: above the ground by the
    // clearance, out of the wall by it, nothing solid on the line to the look
    // point or within the clearance past the camera, and every see-through
    // prop on that line faded.
    void ExpectClear() {
        const float margin = orbit->ClearanceMargin();
        const Vec3 cam = rig->position();
        const Vec3 look = fox->position() + orbit->TargetOffset;
        if (ground) {
            EXPECT_GE(cam.y, ground->SampleHeight(cam) + margin - 1e-3f) << "into the ground";
        }
        if (wall) {
            const Bounds b = wall->bounds();
            EXPECT_FALSE(b.Contains(cam)) << "inside the wall";
            EXPECT_GE(Vec3::Distance(b.ClosestPoint(cam), cam), margin * 0.99f)
                << "the near plane cuts the wall";
        }
        const Vec3 toCam = cam - look;
        for (const RaycastHit& hit : Physics::RaycastAll(scene, look, toCam, toCam.Length() + margin * 0.99f))
            EXPECT_TRUE(hit.isTrigger || hit.object == fox) << hit.object->name() << " hides the animal";
        for (SeeThrough* p : scene.FindAll<SeeThrough>())
            if (p->Crosses(look, cam, 0)) {
                EXPECT_TRUE(p->faded()) << p->object().name() << " hides the animal";
            }
    }

    Engine engine;
    Scene& scene;
    SceneObject* fox;
    SceneObject* rig;
    OrbitSceneObject* orbit;
    TerrainCollider* ground = nullptr;
    BoxCollider* wall = nullptr;
};

TEST(OrbitClearanceTest, SwungIntoObstaclesTheCameraStaysOutAndTheAnimalInView) {
    // Behind the animal (the camera side, -z) stands one obstacle per case.
    enum Kind { Hill, Wall, Rock, Bush };
    struct Case {
        const char* what;
        Kind kind;
    } cases[] = {{"hill", Hill}, {"wall", Wall}, {"rock", Rock}, {"bush", Bush}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        SeeThrough* bush = nullptr;
        MeshRenderer* leaves = nullptr;
        if (c.kind == Hill) {
            // A steep bank rising from z = -1 to 7 units high at z = -4.
            w.Ground([](float, float z) { return z > -1 ? 0.0f : std::min(7.0f, (-1 - z) * 2.4f); });
        } else {
            w.Ground([](float, float) { return 0.0f; });
        }
        if (c.kind == Wall) {
            SceneObject* o = w.scene.CreateObject("Wall");
            o->SetPosition({0, 2, -2.6f});
            w.wall = o->AddComponent<BoxCollider>();
            w.wall->size = {5, 4, 0.4f};
        } else if (c.kind == Rock) {
            SceneObject* o = w.scene.CreateObject("Rock");
            o->SetPosition({0, 0.6f, -2.5f});
            o->AddComponent<SphereCollider>()->radius = 0.9f;
        } else if (c.kind == Bush) {
            SceneObject* o = w.scene.CreateObject("Bush");
            o->SetPosition({0, 0.7f, -2.5f});
            o->SetLocalScale({1.8f, 1.4f, 1.6f});
            leaves = o->AddComponent<MeshRenderer>();
            leaves->mesh = "sphere";
            bush = o->AddComponent<SeeThrough>();
        }
        w.engine.Start();
        // The animal backs from z = 1 to z = -0.5 while the camera swings
        // from one side behind it to the other and from low to high.
        int pulledIn = 0, faded = 0;
        const int frames = 150;
        for (int i = 0; i <= frames; ++i) {
            const float t = static_cast<float>(i) / frames;
            const float z = 1.0f - 1.5f * t;
            w.fox->SetPosition({0, w.ground->SampleHeight({0, 0, z}), z});
            w.orbit->Data.Azimuth = -0.35f + 0.7f * t;
            w.orbit->OrbitOffset = {0, -0.05f - 0.4f * t};  // the lowest zenith climbs slowly
            w.orbit->Data.Zenith = -0.05f - 0.4f * t;
            w.engine.RunFrames(1, 0.02f);
            if (i < 10) continue;  // the length settles from its first frame's request
            SCOPED_TRACE(i);
            w.ExpectClear();
            if (std::fabs(w.orbit->Data.Length) < 5.4f) ++pulledIn;
            if (bush && bush->faded()) ++faded;
        }
        if (bush) {
            EXPECT_GT(faded, 20) << "the bush stood in the way for a while";
            // Walked away from it, the bush is back as it was.
            w.fox->SetPosition({0, 0, 12});
            w.engine.RunFrames(20, 0.02f);
            EXPECT_FALSE(bush->faded());
            EXPECT_EQ(leaves->material.color.a, 1.0f);
            EXPECT_FALSE(leaves->material.transparent);
        } else {
            EXPECT_GT(pulledIn, 20) << "the camera was brought in for a while";
        }
    }
}

TEST(OrbitClearanceTest, ComesInAtOnceAndEasesOutATenthOfTheGapPerFrame) {
    World w;
    w.Ground([](float, float) { return 0.0f; });
    w.orbit->AngleOffset = {0, 0};
    w.orbit->OrbitOffset = {0, 0};
    w.engine.Start();
    w.engine.RunFrames(100, 0.02f);
    ASSERT_NEAR(w.orbit->Data.Length, -5.5f, 1e-3f);
    // A rock rolls in right behind the camera's line: in front of it the next frame.
    SceneObject* rock = w.scene.CreateObject("Rock");
    rock->SetPosition({0, 0.9f, -3});
    rock->AddComponent<SphereCollider>()->radius = 0.5f;
    w.engine.RunFrames(1, 0.02f);
    const float margin = w.orbit->ClearanceMargin();
    EXPECT_NEAR(w.orbit->Data.Length, -(2.5f - margin), 1e-3f);
    w.ExpectClear();
    w.scene.Destroy(rock);
    w.engine.RunFrames(2, 0.02f);
    float expect = -(2.5f - margin);
    expect += (-5.5f - expect) / 10;
    EXPECT_NEAR(w.orbit->Data.Length, expect, 1e-3f);
}

TEST(OrbitClearanceTest, ASeeThroughPropHasNoSayOverTheCameraAndTwoCamerasShareItsFade) {
    World w;
    w.Ground([](float, float) { return 0.0f; });
    w.orbit->AngleOffset = {0, 0};
    w.orbit->OrbitOffset = {0, 0};
    // A log with a collider, marked see-through: the camera neither stops at it nor hides behind it.
    SceneObject* log = w.scene.CreateObject("Log");
    log->SetPosition({0, 0.9f, -3});
    log->AddComponent<SphereCollider>()->radius = 0.6f;
    auto* bark = log->AddComponent<MeshRenderer>();
    bark->material.color = {0.5f, 0.3f, 0.1f, 1};
    auto* through = log->AddComponent<SeeThrough>();
    through->radius = 0.6f;
    through->alpha = 0;  // switched off rather than faded
    // A second camera looking through the same log.
    SceneObject* rig2 = w.scene.CreateObject("Rig2");
    auto* orbit2 = rig2->AddComponent<OrbitSceneObject>();
    orbit2->Target = w.fox;
    orbit2->CameraLength = -5.5f;
    orbit2->AngleOffset = {0, 0};
    orbit2->OrbitOffset = {0, 0};
    orbit2->TargetOffset = {0, 0.9f, 0};
    w.engine.Start();
    w.engine.RunFrames(100, 0.02f);
    EXPECT_NEAR(w.orbit->Data.Length, -5.5f, 1e-3f);
    EXPECT_TRUE(through->faded());
    EXPECT_FALSE(bark->enabled());
    rig2->SetActive(false);  // one camera lets go: still hidden for the other
    w.engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(bark->enabled());
    w.rig->SetActive(false);
    w.engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(through->faded());
    EXPECT_TRUE(bark->enabled());
    EXPECT_EQ(bark->material.color.a, 1.0f);
}

}  // namespace
}  // namespace wh

namespace wh {
namespace {

TEST(OrbitHidingTest, AnotherAnimalOrATreesCrownInTheWayFadesAndComesBack) {
    World w;
    w.Ground([](float, float) { return 0.0f; });
    // A cat between the camera (on the -z side) and the fox, and a crown
    // without a collider over the line to the look point.
    SceneObject* cat = w.scene.CreateObject("Cat");
    cat->SetPosition({0, 0, -2.5f});
    cat->AddComponent<CapsuleCollider>()->center = {0, 0.5f, 0};
    cat->AddComponent<CharacterSystem>();
    SceneObject* catBody = w.scene.CreateObject("Body", cat);
    catBody->SetLocalPosition({0, 0.5f, 0});
    auto* catLook = catBody->AddComponent<MeshRenderer>();
    SceneObject* crown = w.scene.CreateObject("Crown");
    crown->SetPosition({0, 2.2f, -3.5f});
    crown->SetLocalScale({2.4f, 1.5f, 2.4f});
    auto* crownLook = crown->AddComponent<MeshRenderer>();
    crownLook->mesh = "cone";
    // A second cat biting the fox at its side: in the fight, in full view.
    SceneObject* biter = w.scene.CreateObject("Biter");
    biter->SetPosition({0.9f, 0, -0.3f});
    biter->AddComponent<CapsuleCollider>()->center = {0, 0.5f, 0};
    biter->AddComponent<CharacterSystem>();
    auto* biterLook = biter->AddComponent<MeshRenderer>();
    w.engine.Start();
    w.engine.RunFrames(60, 0.02f);
    ASSERT_LT(w.rig->position().z, -4.0f) << "the camera stands behind the fox";
    EXPECT_TRUE(w.orbit->Fades(cat));
    EXPECT_TRUE(catLook->material.transparent);
    EXPECT_LT(catLook->material.color.a, 0.5f);
    EXPECT_TRUE(w.orbit->Fades(crown));
    EXPECT_LT(crownLook->material.color.a, 0.5f);
    EXPECT_FALSE(w.orbit->Fades(biter));
    EXPECT_EQ(biterLook->material.color.a, 1.0f);
    // Out of the way: both as they were.
    cat->SetPosition({6, 0, -2.5f});
    crown->SetPosition({-6, 2.2f, -3.5f});
    w.engine.RunFrames(2, 0.02f);
    EXPECT_FALSE(w.orbit->Fades(cat));
    EXPECT_FALSE(catLook->material.transparent);
    EXPECT_EQ(catLook->material.color.a, 1.0f);
    EXPECT_FALSE(w.orbit->Fades(crown));
    EXPECT_EQ(crownLook->material.color.a, 1.0f);
}

}  // namespace
}  // namespace wh
