// The game scene's ambient life as a player sees it: the flocks spawn their
// birds, which stay up in the air around their hubs and move through their
// flight animations; the lake and the streams scroll; collectibles spin
// while their pick-up volumes stay put; stones lie every which way.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ambient/bird.h"
#include "ambient/swarm.h"
#include "character/character_status.h"
#include "common/animator.h"
#include "common/engine.h"
#include "common/render.h"
#include "common/scene.h"
#include "load_scene.h"

namespace wh {
namespace {

class GameAmbientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use scene and
        // terrain without null checks.
        ASSERT_TRUE(LoadsScene(engine, "Game"));
        scene = engine.scene();
        terrain = scene->FindFirst<Terrain>();
        ASSERT_NE(terrain, nullptr);
    }
    SceneObject* At(const std::string& path) const { return scene->FindByPath(path); }

    // A fresh run of its own: which task's items show depends on the progress.
    static EngineConfig FreshRun() {
        EngineConfig c;
        c.storePath = ":memory:";
        return c;
    }
    Engine engine{FreshRun()};
    Scene* scene = nullptr;
    Terrain* terrain = nullptr;
};

TEST_F(GameAmbientTest, FlocksCircleAboveTheGroundThroughTheirFlightAnimations) {
    // The swarms spawn their birds while frames run, so the birds can be collected only after
    // this.
    engine.RunFrames(2, 0.02f);
    int wanted = 0;
    for (Swarm* s : scene->FindAll<Swarm>()) wanted += s->birdsCount;
    const auto birds = scene->FindAll<Bird>();
    ASSERT_GE(wanted, 12);
    ASSERT_EQ(static_cast<int>(birds.size()), wanted);

    std::set<std::string> states;
    for (int second = 0; second < 12; ++second) {
        // Fifty steps of 0.02 s make one second, so each bird is sampled twelve times. A state
        // counts only if some bird is in it at a sample.
        engine.RunFrames(50, 0.02f);
        for (Bird* b : birds) {
            const Vec3 p = b->object().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.y, terrain->SampleHeight(p) + 2) << b->object().Path() << " flies, never lands";
            // Within its hub's circle (rim, spread and wobble) of where it belongs.
            const Vec3 hub = b->object().parent()->parent()->position();
            // Height is dropped, so only the level distance from the hub counts; the hub is two
            // parents up, above the swarm.
            const float fromHub = Vec3(p.x - hub.x, 0, p.z - hub.z).Length();
            EXPECT_LT(fromHub, 45) << b->object().Path();
            states.insert(b->anim->GetCurrentAnimatorStateInfo(0).name);
        }
    }
    EXPECT_TRUE(states.count("Glide") && states.count("FlapFast") && states.count("FlapOn"))
        << "every flight the birds may pick is flown";
}

TEST_F(GameAmbientTest, WaterScrollsCollectiblesSpinAndStonesLieEveryWhichWay) {
    SceneObject* lake = At("World/Lake/Surface");
    SceneObject* stream = At("World/Streams/Segment2/Surface");
    SceneObject* drop = nullptr;
    // Only the current task's items show (the first task's water drops),
    // laid out before the first frame.
    engine.RunFrames(1, 0.02f);
    for (SceneObject* c : At("Collectibles")->children())
        if (c->Find("Spin") && c->activeSelf()) drop = c;
    ASSERT_TRUE(lake && stream && drop);
    const Quat dropTurn = drop->rotation();
    const Quat spinTurn = drop->Find("Spin")->rotation();
    engine.RunFrames(100, 0.02f);

    for (SceneObject* water : {lake, stream}) {
        const float x = water->GetComponent<MeshRenderer>()->material.mainTextureOffset.x;
        EXPECT_GT(x, 0) << water->Path();
        EXPECT_LE(x, 1) << water->Path();
    }
    EXPECT_LT(std::fabs(Quat::Dot(drop->Find("Spin")->rotation(), spinTurn)), 0.999f) << "it spins";
    EXPECT_FLOAT_EQ(std::fabs(Quat::Dot(drop->rotation(), dropTurn)), 1) << "its pick-up volume does not";

    int tilted = 0, stones = 0;
    for (SceneObject* s : At("AmbientLife/Stones")->children()) {
        ++stones;
        if (std::fabs(s->up().y) < 0.95f) ++tilted;
    }
    EXPECT_GE(stones, 8);
    EXPECT_GE(tilted, stones / 2) << "random lies, not all upright";
}

TEST_F(GameAmbientTest, ABiteLeavesASparkThatFadesOutAndCleansUp) {
    engine.RunFrames(2, 0.02f);
    auto* fox = At("Player")->GetComponent<CharacterStatus>();
    ASSERT_NE(fox, nullptr);
    const size_t before = scene->FindAll<Light>().size();
    fox->AddParticle(fox->position() + Vec3{0, 1, 0});  // where a bite lands
    const auto lights = scene->FindAll<Light>();
    ASSERT_EQ(lights.size(), before + 1);
    // Relies on FindAll listing the newest light last.
    Light* spark = lights.back();
    // The Ref turns false once the object is destroyed, while spark is a raw pointer; effect must
    // be tested after each frame before spark is read.
    Ref<SceneObject> effect(spark->gameObject());
    float last = spark->intensity();
    // Thirty frames are 0.6 s, just over the effect's half second.
    for (int frame = 0; frame < 30 && effect; ++frame) {
        engine.Frame(0.02f);
        if (!effect) break;
        EXPECT_LT(spark->intensity(), last) << "fading all its life, never jumping back up";
        EXPECT_GT(spark->intensity(), 0) << "gone before its light runs out";
        last = spark->intensity();
    }
    EXPECT_FALSE(effect) << "removed half a second on, not when the animal's own 10 s timer ends";
}

}  // namespace
}  // namespace wh
