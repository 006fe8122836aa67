// Bird flocks: a hub that turns, a swarm that spawns its birds in a box and
// bobs on a sine wave while its hub carries it round, the phase step that
// treats a negative speed like a positive one, and birds that wobble and pick
// a new flight animation once per entry into a "NewAnim" state.
#include <gtest/gtest.h>

#include <cmath>

#include "ambient/bird.h"
#include "ambient/swarm.h"
#include "ambient/swarm_center.h"
#include "common/animator.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/random.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

constexpr float kStep = 0.02f;  // one frame = one physics step

float SinDeg(float deg) {
    return std::sin(deg * kDeg2Rad);
}

class FlockTest : public ::testing::Test {
  protected:
    FlockTest() : scene(engine.NewScene("Flock")) {
        bird = SceneRuntime::CreateTemplateRoot(scene, "Bird");
        SceneRuntime::AdoptTemplate(scene, "Bird", bird);
        SceneRuntime::CreateTemplateRoot(scene, "WingL")->SetParent(bird);
        bird->AddComponent<Bird>();
    }
    Swarm* MakeSwarm(SceneObject* parent, Vec3 localPos, int count) {
        SceneObject* o = scene.CreateObject("Swarm", parent);
        o->SetLocalPosition(localPos);
        auto* s = o->AddComponent<Swarm>();
        s->bird = bird;
        s->birdsCount = count;
        s->swarmRadius = 6;
        s->birdsDistance = 2;
        s->amplitude = 2;
        s->speed = 90;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }

    Engine engine;
    Scene& scene;
    SceneObject* bird = nullptr;
};

TEST(FlockPhase, NegativeSpeedTurnsThePhaseForwardAndPhasesNeverWrap) {
    struct Case {
        float angle, speed, dt, expected;
    };
    const Case cases[] = {
        {10, 30, 1, 40},    {10, -30, 1, 40},   {10, 0, 1, 10},     {350, 30, 1, 380},
        {350, -30, 1, 380}, {0, -90, 0.5f, 45}, {720, 120, 1, 840},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AdvanceFlockPhase(c.angle, c.speed, c.dt), c.expected, 1e-3f)
            << c.angle << " at " << c.speed << " for " << c.dt;
}

TEST_F(FlockTest, TheHubCarriesTheSwarmRoundWhileItBobs) {
    SceneObject* hub = scene.CreateObject("Hub");
    hub->SetPosition({0, 20, 0});
    auto* center = hub->AddComponent<SwarmCenter>();
    center->speed = 90;
    Swarm* swarm = MakeSwarm(hub, {10, 0, 0}, 0);
    engine.Start();

    // The draws of this seed, in the order the two start: hub, then swarm.
    float heading = 0, phase = 0;
    {
        Random::Seed(2024);
        Random::Cosmetic looks;
        heading = Random::Range(0.0f, 360.0f);
        phase = Random::Range(0.0f, 360.0f);
    }
    Random::Seed(2024);

    for (int frame = 1; frame <= 50; ++frame) {
        Frames(1);
        // The hub turned by its start heading plus 90 degrees a second; the
        // swarm bobbed by the change of 2 sin(phase) since its first step.
        const float turned = heading + 90 * kStep * frame;
        const float bobPhase = phase + 90 * kStep * (frame - 1);
        const Vec3 expected = Vec3{0, 20, 0} + Quat::Euler(0, turned, 0) * Vec3{10, 0, 0} +
                              Vec3{0, 2 * SinDeg(bobPhase) - 2 * SinDeg(phase), 0};
        const Vec3 p = swarm->object().position();
        ASSERT_NEAR(p.x, expected.x, 2e-3f) << "frame " << frame;
        ASSERT_NEAR(p.y, expected.y, 2e-3f) << "frame " << frame;
        ASSERT_NEAR(p.z, expected.z, 2e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(swarm->angle, phase + 90, 1e-2f) << "one second of bob: a quarter turn of its phase";
    EXPECT_EQ(swarm->object().childCount(), 0) << "no birds asked for, none spawned";
    EXPECT_NEAR(swarm->lastPosition.y, 2 * SinDeg(phase + 90 * kStep * 49), 1e-3f);
}

TEST_F(FlockTest, BirdsFillTheBoxAboveTheSwarmAsItsChildren) {
    SceneObject* hub = scene.CreateObject("Hub");
    hub->SetPosition({5, 10, -3});
    hub->SetEulerAngles({0, 30, 0});
    Swarm* swarm = MakeSwarm(hub, {0, 0, 0}, 40);
    engine.Start();
    Random::Seed(7);
    const int gameDraw = Random::Range(0, 1000000);  // what the game's own next draw would be
    Vec3 first;
    {
        Random::Seed(7);
        Random::Cosmetic looks;
        Random::Range(0.0f, 360.0f);  // the bob's phase
        first = {Random::Range(0.0f, 3.0f) * 2, Random::Range(0.0f, 3.0f) * 2, Random::Range(0.0f, 3.0f) * 2};
    }
    Random::Seed(7);
    Frames(1);
    EXPECT_EQ(Random::Range(0, 1000000), gameDraw) << "forty birds spread without touching the game's draws";

    const SceneObject& s = swarm->object();
    ASSERT_EQ(s.childCount(), 40);
    // Where the swarm stood when it spawned them: it has not bobbed yet.
    const Vec3 base = s.position();
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (SceneObject* b : s.children()) {
        ASSERT_NE(b->GetComponent<Bird>(), nullptr);
        EXPECT_NE(b->childCount(), 0) << "a whole copy of the template, wings included";
        EXPECT_FLOAT_EQ(std::fabs(Quat::Dot(b->rotation(), s.rotation())), 1.0f) << "faces as the swarm does";
        // Offsets are along world axes from where the swarm stood; the
        // birds' own wobble is zero (no amplitudes).
        const Vec3 off = b->position() - base;
        lo = {std::min(lo.x, off.x), std::min(lo.y, off.y), std::min(lo.z, off.z)};
        hi = {std::max(hi.x, off.x), std::max(hi.y, off.y), std::max(hi.z, off.z)};
    }
    for (float v : {lo.x, lo.y, lo.z}) EXPECT_GE(v, -1e-3f);
    for (float v : {hi.x, hi.y, hi.z}) EXPECT_LE(v, 6 + 1e-3f);
    EXPECT_GT(hi.x - lo.x, 3) << "spread out, not piled up";
    const Vec3 got = s.child(0)->position() - base;
    EXPECT_NEAR(got.x, first.x, 1e-3f);
    EXPECT_NEAR(got.y, first.y, 1e-3f);
    EXPECT_NEAR(got.z, first.z, 1e-3f);
}

TEST_F(FlockTest, ASwarmWithoutABirdDistanceKeepsItsBirdsAtItsCentre) {
    Swarm* swarm = MakeSwarm(nullptr, {1, 2, 3}, 3);
    swarm->birdsDistance = 0;
    LogCapture log;
    engine.Start();
    Frames(1);
    EXPECT_TRUE(log.Contains("birdsDistance"));
    ASSERT_EQ(swarm->object().childCount(), 3);
    for (SceneObject* b : swarm->object().children()) {
        const Vec3 p = b->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR((p - swarm->object().position()).Length(), 0, 1e-3f);
    }
}

class BirdTest : public FlockTest {
  protected:
    void Build() {
        SceneObject* o = scene.CreateObject("Bird");
        scene.CreateObject("WingL", o);
        scene.CreateObject("WingR", o);
        anim = o->AddComponent<Animator>();
        anim->controller = AnimatorController::Find("bird", WH_CONTENT_DIR);
        b = o->AddComponent<Bird>();
        engine.Start();
    }
    std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    Animator* anim = nullptr;
    Bird* b = nullptr;
};

TEST_F(BirdTest, PicksOneFlightPerEntryIntoANewAnimState) {
    Build();
    ASSERT_NE(anim->controller.get(), nullptr);
    Frames(1);
    ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("NewAnim"));
    EXPECT_FALSE(b->canChangeAnim) << "the state it starts in is not an entry";

    // Held in the tagged state (no transition reads -1): never a second pick.
    anim->SetInteger("AnimNum", -1);
    Frames(100);
    EXPECT_EQ(anim->GetInteger("AnimNum"), -1);

    // Out to a glide and back: one fresh pick on the way in, then none.
    anim->SetInteger("AnimNum", 1);
    int picks = 0, seen[3] = {0, 0, 0};
    bool wasTagged = true;
    for (int i = 0; i < 3000; ++i) {
        Frames(1);
        const bool tagged = anim->GetCurrentAnimatorStateInfo(0).IsTag("NewAnim");
        if (tagged && !wasTagged) {
            const int n = anim->GetInteger("AnimNum");
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 2);
            ++seen[n];
            ++picks;
            anim->SetInteger("AnimNum", -1);  // a second pick in this stay would overwrite it
            Frames(5);
            ASSERT_EQ(anim->GetInteger("AnimNum"), -1) << "picked again while staying";
            anim->SetInteger("AnimNum", n);
        }
        wasTagged = tagged;
    }
    EXPECT_GT(picks, 10) << "the graph leads back to the tagged state whatever was picked";
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(BirdTest, WobblesOnThreeWavesOnTopOfWhatMovesIt) {
    Build();
    b->speedX = 40, b->speedY = -90, b->speedZ = 10;
    b->amplitudeX = 0.5f, b->amplitudeY = 1, b->amplitudeZ = 2;
    float ax = 0, ay = 0, az = 0;
    {
        Random::Seed(31);
        Random::Cosmetic looks;
        ax = static_cast<float>(Random::RangeInclusive(0, 359));
        ay = static_cast<float>(Random::RangeInclusive(0, 359));
        az = static_cast<float>(Random::RangeInclusive(0, 359));
    }
    Random::Seed(31);
    Frames(1);
    EXPECT_EQ(b->angleX, ax + 40 * kStep);
    EXPECT_NEAR(b->angleY, ay + 90 * kStep, 1e-4f) << "a negative speed runs forward too";

    SceneObject& o = b->object();
    const Vec3 start = o.position();  // the first frame moved it by nothing
    Frames(49);
    o.SetPosition(o.position() + Vec3{3, 0, 0});  // something else moves it as well
    Frames(50);
    // 99 phase steps since the one it started from (the first frame's step
    // is included, the 100th not yet applied).
    auto wave = [&](float a0, float speed, float amp) {
        return amp * (SinDeg(a0 + speed * kStep * 99) - SinDeg(a0));
    };
    const Vec3 p = o.position();
    EXPECT_NEAR(p.x, start.x + 3 + wave(ax, 40, 0.5f), 2e-3f);
    EXPECT_NEAR(p.y, start.y + wave(ay, 90, 1), 2e-3f);
    EXPECT_NEAR(p.z, start.z + wave(az, 10, 2), 2e-3f);
}

}  // namespace
}  // namespace wh
