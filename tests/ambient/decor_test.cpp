// Texture animation and decorative motion: the flip-book's frames, stop and
// hide, the scroller's wrap on one object's own material, spins about the
// object's own axes, the slash's growth, random orientation, the removal
// timer, and an effect's placement and light fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ambient/animation_uv.h"
#include "ambient/dead_time.h"
#include "ambient/particle_setting.h"
#include "ambient/randomrotation.h"
#include "ambient/rotation.h"
#include "ambient/slash.h"
#include "common/engine.h"
#include "common/random.h"
#include "common/render.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"

namespace wh {
namespace {

// These tests run each decorative component for an exact number of frames and compare the
// material, transform, light or existence of its object with values worked out by hand. The
// fixture owns one engine and one scene, and its fixed delta makes elapsed time simply the frame
// count times the step. A test builds its objects, calls engine.Start, then advances frames and
// reads the results. Tests that loop over cases destroy each case's objects before building the
// next, since all cases share the scene and its running clock.
class DecorTest : public ::testing::Test {
  protected:
    // Frames take exactly the time they are given, however long.
    static EngineConfig Exact() {
        EngineConfig c;
        c.fixedDelta = true;
        return c;
    }
    DecorTest() : engine(Exact()), scene(engine.NewScene("Decor")) {}
    // An object that draws a textured quad.
    SceneObject* Quad(const char* name) {
        SceneObject* o = scene.CreateObject(name);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "quad";
        r->material.mainTexture = "water";
        return o;
    }
    // Returns a reference, so callers can change the object's own material in place. The object
    // must have a MeshRenderer, because the lookup is not checked.
    static Material& Mat(SceneObject* o) { return o->GetComponent<MeshRenderer>()->material; }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    static void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, tol) << what;
        EXPECT_NEAR(a.y, b.y, tol) << what;
        EXPECT_NEAR(a.z, b.z, tol) << what;
    }

    // The engine has to be declared before the scene: members are initialised in this order, and
    // the scene reference comes from engine.NewScene.
    Engine engine;
    Scene& scene;
};

TEST_F(DecorTest, FlipBookShowsTheCellOfItsFrameAndStopsOnTheLastOne) {
    struct Case {
        int tilesX, tilesY;
        float fps;
        bool loop;
        int frames;  // of 0.05 s after the one it starts in
        int index;
        Vec2 offset;
        bool playing;
    };
    // The cell number is the elapsed time times fps, rounded down and wrapped by the cell count.
    // Cells run left to right from the top row, while the offset's y counts from the bottom. For a
    // 4x2 sheet at 0.45 s, 4.5 becomes cell 4, which is column 0 of row 1: x = 0 and y = 1 - 2/2 =
    // 0.
    const Case cases[] = {
        {4, 2, 10, true, 7, 3, {0.75f, 0.5f}, true},         // 0.35 s: last cell of the top row
        {4, 2, 10, true, 9, 4, {0, 0}, true},                // 0.45 s: first cell of the bottom row
        {4, 2, 10, true, 17, 0, {0, 0.5f}, true},            // 0.85 s: wrapped round to frame 0
        {4, 2, 10, false, 15, 7, {0.75f, 0}, false},         // 0.75 s: the last cell stops it
        {24, 1, 10, false, 47, 23, {23.0f / 24, 0}, false},  // 2.35 s
        {24, 1, 10, false, 40, 20, {20.0f / 24, 0}, true},
        {1, 1, 10, false, 0, 0, {0, 0}, false},  // a single cell is its own last frame
    };
    for (const Case& c : cases) {
        SceneObject* o = Quad("Sheet");
        auto* uv = o->AddComponent<AnimationUV>();
        uv->uvAnimationTileX = c.tilesX;
        uv->uvAnimationTileY = c.tilesY;
        uv->framesPerSecond = c.fps;
        uv->loop = c.loop;
        engine.Start();
        // The extra frame is the one the flip-book starts in, which counts as time 0. Odd frame
        // counts land midway between two cells, such as 3.5 at 0.35 s, so rounding errors cannot
        // tip the result.
        Frames(1 + c.frames, 0.05f);
        const std::string what = std::to_string(c.tilesX) + "x" + std::to_string(c.tilesY) + " after " +
                                 std::to_string(c.frames) + " frames";
        EXPECT_EQ(uv->index, c.index) << what;
        EXPECT_NEAR(Mat(o).mainTextureOffset.x, c.offset.x, 1e-5f) << what;
        EXPECT_NEAR(Mat(o).mainTextureOffset.y, c.offset.y, 1e-5f) << what;
        EXPECT_NEAR(Mat(o).mainTextureScale.x, 1.0f / c.tilesX, 1e-6f) << what;
        EXPECT_NEAR(Mat(o).mainTextureScale.y, 1.0f / c.tilesY, 1e-6f) << what;
        EXPECT_EQ(uv->play, c.playing) << what;
        scene.Destroy(o);
        engine.Frame(0.05f);
    }
}

TEST_F(DecorTest, AStoppedFlipBookKeepsItsLastFrameAndCanHideItself) {
    SceneObject* keep = Quad("Keep");
    auto* a = keep->AddComponent<AnimationUV>();
    a->uvAnimationTileX = 4;
    a->uvAnimationTileY = 1;
    SceneObject* hide = Quad("Hide");
    auto* b = hide->AddComponent<AnimationUV>();
    b->uvAnimationTileX = 4;
    b->uvAnimationTileY = 1;
    b->Hidewhenstopplaying = true;
    engine.Start();
    // At 0.1 s a frame the number rises by one each time, so after the starting frame it goes 1, 2
    // and the sheet is one cell short of its last, number 3.
    Frames(1 + 2, 0.1f);
    EXPECT_TRUE(hide->activeSelf()) << "frame 2 of 4";
    Frames(1, 0.1f);
    EXPECT_FALSE(hide->activeSelf()) << "hidden in the frame that shows the last cell";
    EXPECT_FALSE(a->play);
    Frames(10, 0.1f);
    EXPECT_TRUE(keep->activeSelf());
    EXPECT_NEAR(Mat(keep).mainTextureOffset.x, 0.75f, 1e-6f) << "still the last cell";
    // Once stopped, the index is neither wrapped nor used for the offset: 13 wrapped by 4 would be
    // cell 1 at offset 0.25, yet the picture stays at 0.75.
    EXPECT_EQ(a->index, 13) << "the frame count runs on";
}

TEST_F(DecorTest, AFlipBookTooSlowForItsLastCellPlaysOnUntilItLandsOnIt) {
    SceneObject* o = Quad("Slow");
    auto* uv = o->AddComponent<AnimationUV>();
    uv->uvAnimationTileX = 4;
    uv->uvAnimationTileY = 1;
    engine.Start();
    // 0.25 s frames at 10 per second: numbers 0, 2, 5 -> 1, 7 -> 3.
    Frames(1 + 2, 0.25f);
    // Stopping depends on showing exactly the last cell, not on the time a full pass takes. At 0.5
    // s the number 5 wraps to 1, so play goes on; at 0.75 s the number 7 wraps to 3 and ends it.
    EXPECT_EQ(uv->index, 1);
    EXPECT_TRUE(uv->play) << "cell 3 was skipped; it wrapped round";
    Frames(1, 0.25f);
    EXPECT_EQ(uv->index, 3);
    EXPECT_FALSE(uv->play);
}

TEST_F(DecorTest, SheetsWithoutCellsOrRenderersDoNoHarm) {
    SceneObject* o = Quad("Empty");
    auto* uv = o->AddComponent<AnimationUV>();
    // With no columns there is no cell size to divide by, so the material must keep its default
    // scale of 1 and offset of 0.
    uv->uvAnimationTileX = 0;  // code can set what scene data may not
    // Neither animation finds a renderer on this object, and both must still get through their
    // frames.
    SceneObject* bare = scene.CreateObject("Bare");
    auto* uv2 = bare->AddComponent<AnimationUV>();
    bare->AddComponent<AnimationUV2>();
    engine.Start();
    Frames(30, 0.125f);
    EXPECT_TRUE(uv->play);
    EXPECT_EQ(Mat(o).mainTextureOffset.x, 0);
    EXPECT_EQ(Mat(o).mainTextureScale.x, 1);
    EXPECT_EQ(uv2->index, 36) << "it still counts its frames: 29 x 0.125 s at 10 a second";

    // The same zero is refused when it comes from scene data: loading fails and the error names
    // the field, so whoever edits the scene can find it.
    Engine other;
    std::vector<std::string> errors;
    EXPECT_FALSE(other.LoadSceneFromText(
        R"({"name": "Bad", "objects": [{"name": "Sheet", "components": [
            {"type": "AnimationUV", "uvAnimationTileX": 0}]}]})",
        "bad.json", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("uvAnimationTileX"), std::string::npos) << errors[0];
}

TEST_F(DecorTest, ScrollerWrapsTheOffsetOfItsOwnMaterialOnly) {
    struct Case {
        float speed, start, dt, expected;
    };
    // One step adds speed times dt to the offset. A result above 1 becomes 0 and one below 0
    // becomes 1, and the excess is dropped rather than carried over: 0.9 + 0.2 gives 0, not 0.1.
    const Case cases[] = {
        {0.5f, 0.9f, 0.4f, 0},   // 1.1 wraps to 0
        {-0.5f, 0.1f, 0.4f, 1},  // -0.1 wraps to 1
        {0.5f, 0.2f, 0.4f, 0.4f},
        {0.5f, 0.8f, 0.4f, 1},  // exactly 1 is kept
    };
    SceneObject* tpl = SceneRuntime::CreateTemplateRoot(scene, "Water");
    tpl->AddComponent<MeshRenderer>()->material.mainTexture = "water";
    for (const Case& c : cases) {
        // Two copies of one template start with the same look, so a material shared between them
        // would show up as movement on the still one.
        SceneObject* moving = scene.Instantiate(tpl);
        SceneObject* still = scene.Instantiate(tpl);
        Mat(moving).mainTextureOffset = {c.start, 0.3f};
        Mat(still).mainTextureOffset = {c.start, 0.3f};
        moving->AddComponent<AnimationUV2>()->speed = c.speed;
        engine.Start();
        // A single frame is enough, because the scroller already moves in the frame it starts,
        // unlike the flip-book.
        engine.Frame(c.dt);
        EXPECT_NEAR(Mat(moving).mainTextureOffset.x, c.expected, 1e-5f) << c.speed << " from " << c.start;
        EXPECT_EQ(Mat(moving).mainTextureOffset.y, 0.3f);
        EXPECT_EQ(Mat(still).mainTextureOffset.x, c.start) << "a copy of the same look is not touched";
        EXPECT_EQ(Mat(tpl).mainTextureOffset.x, 0) << "nor the template";
        scene.Destroy(moving);
        scene.Destroy(still);
    }
}

TEST_F(DecorTest, SpinsTurnAboutTheObjectsOwnAxes) {
    // Both start turned a quarter about y, so their own x is the world's -z.
    SceneObject* top = scene.CreateObject("Top");
    top->SetEulerAngles({0, 90, 0});
    top->AddComponent<Rotation>()->RotationAxis = {0, 45, 0};
    SceneObject* wheel = scene.CreateObject("Wheel");
    wheel->SetEulerAngles({0, 90, 0});
    // The wheel has one speed and turns about its own x. That axis starts along the world's -z, so
    // a spin about the world's x would swing the axle and fail the check on right().
    wheel->AddComponent<WheelRotate>()->speed = 45;
    // This one starts unturned, so its own axes match the world's and it checks only the rate: 90
    // degrees a second for 2 s.
    SceneObject* tumbler = scene.CreateObject("Tumbler");
    tumbler->AddComponent<Rotation>()->RotationAxis = {90, 0, 0};
    engine.Start();
    Frames(20, 0.1f);  // two seconds

    ExpectNear(top->forward(), Quat::Euler(0, 180, 0) * Vec3{0, 0, 1}, 1e-4f, "a half turn about y in all");
    ExpectNear(top->up(), {0, 1, 0}, 1e-5f, "upright");
    ExpectNear(wheel->right(), Quat::Euler(0, 90, 0) * Vec3{1, 0, 0}, 1e-5f, "the axle stays put");
    ExpectNear(wheel->forward(), {0, -1, 0}, 1e-4f, "90 degrees about its own x: forward turned down");
    ExpectNear(tumbler->forward(), {0, 0, -1}, 1e-4f, "180 degrees about x");
}

TEST_F(DecorTest, SlashGrowsButItsHeightStopsAtZero) {
    struct Case {
        Vec3 speed;
        float seconds;
        Vec3 expected;
    };
    // Scale starts at 1 on each axis and gains speed times seconds. In the third row x goes 1 - 4
    // x 0.5 = -1 and y goes 1 + 0.5 = 1.5, while z stays 1 despite its speed of 5.
    const Case cases[] = {
        {{1, -2, 1}, 0.5f, {1.5f, 0, 1}},
        {{1, -2, 1}, 1.0f, {2, 0, 1}},      // y held at 0
        {{-4, 1, 5}, 0.5f, {-1, 1.5f, 1}},  // x is not limited, z never changes
        {{6, 1.5f, 1}, 0.25f, {2.5f, 1.375f, 1}},
    };
    for (const Case& c : cases) {
        SceneObject* o = scene.CreateObject("Slash");
        o->AddComponent<Slash>()->speed = c.speed;
        engine.Start();
        // Rounding matters: a quotient a hair under 10 would be cut to 9 frames by the cast alone.
        // No starting frame is added, since growth counts from the first frame.
        Frames(static_cast<int>(std::lround(c.seconds / 0.05f)), 0.05f);
        ExpectNear(o->localScale(), c.expected, 1e-4f, "after " + std::to_string(c.seconds) + " s");
        scene.Destroy(o);
        engine.Frame(0);
    }
}

TEST_F(DecorTest, RandomOrientationTakesXYZFromThreeDrawsAndKeepsW) {
    SceneObject* rock = scene.CreateObject("Rock");
    rock->SetEulerAngles({0, 90, 0});
    rock->AddComponent<Randomrotation>();
    SceneObject* spark = scene.CreateObject("Spark");
    spark->SetEulerAngles({30, 0, 0});
    auto* ps = spark->AddComponent<ParticleSetting>();
    ps->RandomRotation = true;
    engine.Start();

    // Rebuilds the expected result: x, y and z each come from a separate random rotation, w stays
    // as it was, and the mix is normalised because the parts no longer form a unit quaternion.
    auto expected = [](Quat before) {
        Random::Cosmetic looks;
        Quat q = before;
        q.x = Random::Rotation().x;
        q.y = Random::Rotation().y;
        q.z = Random::Rotation().z;
        return q.Normalized();
    };
    Random::Seed(11);
    // The rock is worked out before the spark, the order in which they were created, because the
    // draws follow one another from the same seed.
    const Quat rockQ = expected(rock->rotation());
    const Quat sparkQ = expected(spark->rotation());
    // Seeding again rewinds the sequence, so the frame draws the numbers just used for the
    // expectations. The components therefore have to draw in their first frame, not in
    // engine.Start.
    Random::Seed(11);
    engine.Frame(0.02f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components.
    EXPECT_NEAR(std::fabs(Quat::Dot(rock->rotation(), rockQ)), 1, 1e-5f);
    EXPECT_NEAR(std::fabs(Quat::Dot(spark->rotation(), sparkQ)), 1, 1e-5f);
    EXPECT_GT(std::fabs(rock->rotation().x), 1e-3f) << "no longer a pure turn about y";
}

TEST_F(DecorTest, DeadTimeRemovesItsObjectAfterItsSeconds) {
    // The timer starts when the component is created, so its time is set
    // before it joins the object (as scene data does).
    auto timed = [](SceneObject* o, float seconds) {
        auto d = std::make_unique<DeadTime>();
        d->deadTime = seconds;
        o->AddComponentInstance(std::move(d));
    };
    timed(scene.CreateObject("Now"), 0);
    timed(scene.CreateObject("Later"), 0.5f);
    SceneObject* tpl =
        SceneRuntime::AdoptTemplate(scene, "Puff", SceneRuntime::CreateTemplateRoot(scene, "Puff"));
    // The template carries the timer too, but it does not run down there; each copy gets the 0.3 s
    // and counts them from its own creation.
    timed(tpl, 0.3f);
    engine.Start();
    engine.Frame(0.1f);
    EXPECT_EQ(scene.FindByPath("Now"), nullptr) << "0 s: gone at the end of its first frame";
    ASSERT_NE(scene.FindByPath("Later"), nullptr);
    Frames(3, 0.1f);
    ASSERT_NE(scene.FindByPath("Later"), nullptr) << "0.4 s";

    SceneObject* puff = scene.Instantiate(tpl);  // made during the game, at 0.4 s
    // The new name lets the lookups by path below tell this copy from anything else called Puff.
    puff->SetName("Puff1");
    engine.Frame(0.1f);
    EXPECT_EQ(scene.FindByPath("Later"), nullptr) << "0.5 s";
    EXPECT_NE(scene.FindByPath("Puff1"), nullptr);
    Frames(1, 0.1f);
    EXPECT_NE(scene.FindByPath("Puff1"), nullptr) << "0.2 s of its 0.3";
    // The copy's third frame completes its 0.3 s, at 0.7 s of scene time, so its timer did not
    // count from the scene's start.
    engine.Frame(0.1f);
    EXPECT_EQ(scene.FindByPath("Puff1"), nullptr);
    EXPECT_EQ(scene.FindTemplate("Puff"), tpl) << "the template itself stays";
}

TEST_F(DecorTest, EffectMovesByItsOffsetAndItsLightFadesRestsAndJumpsToItsRange) {
    SceneObject* fx = scene.CreateObject("Glow");
    fx->SetPosition({1, 2, 3});
    auto* light = fx->AddComponent<Light>();
    light->type = LightType::Point;
    light->SetIntensity(1);
    // The range is also the level the light jumps back to. As 2.75 is not a multiple of the 0.5
    // lost per frame, the first fade hits 0 exactly and the second would pass below it, which
    // covers both ways of reaching the end.
    light->range = 2.75f;
    auto* ps = fx->AddComponent<ParticleSetting>();
    ps->LightIntensityMult = -2;
    ps->PositionOffset = {0, 0.5f, -1};
    SceneObject* unlit = scene.CreateObject("NoLight");
    unlit->AddComponent<ParticleSetting>();
    engine.Start();

    // Frames of 0.25 s: 1 -> 0.5 -> exactly 0, back to the range (2.75) -> 2.25
    // -> ... -> 0.25 -> held at 0 rather than -0.25, so back to 2.75 again.
    const float expected[] = {0.5f, 2.75f, 2.25f, 1.75f, 1.25f, 0.75f, 0.25f, 2.75f, 2.25f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        engine.Frame(0.25f);
        EXPECT_NEAR(light->intensity(), expected[i], 1e-5f) << "frame " << i + 1;
    }
    // Nine frames have passed, yet the offset was added once: (1, 2, 3) plus (0, 0.5, -1).
    ExpectNear(fx->position(), {1, 2.5f, 2}, 1e-6f, "moved once, at its start");

    ps->LightIntensityMult = 4;  // brightening has no ceiling
    Frames(4, 0.25f);
    // Four frames add 1 each to the last 2.25, which goes well past the range of 2.75.
    EXPECT_NEAR(light->intensity(), 6.25f, 1e-5f);
    EXPECT_TRUE(unlit->activeSelf()) << "an effect without a light is simply placed";
}

}  // namespace
}  // namespace wh
