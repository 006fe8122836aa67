// Floating labels: the fade over their life (whole or last second, paused
// time), where a label sits (a screen point, over a world point), its removal
// at the end, and the ballistic drift of Floating3D.
#include "overlays/floating_text.h"

#include <gtest/gtest.h>

#include "common/render.h"
#include "common/ui.h"
#include "overlays/overlay_fixture.h"

namespace wh::test {
namespace {

// Steps floating labels through game time and checks their opacity, place, removal and drift.
// Label builds one with a given life and fade mode, and RunTo advances frames of 0.05 s until the
// clock is the wanted time past the label's timeTemp. The label therefore needs a first frame
// after engine.Start before RunTo is called. RunTo also needs a running clock, as its loop waits
// for scaled time to pass.
class FloatingTextTest : public OverlayTest {
  protected:
    FloatingText* Label(float life, bool fadeEnd) {
        auto* t = scene().CreateObject("Label")->AddComponent<FloatingText>();
        t->Text = "Bite!";
        t->LifeTime = life;
        t->FadeEnd = fadeEnd;
        return t;
    }
    // Frames of 0.05 s until `elapsed` seconds have passed since the label began.
    void RunTo(FloatingText* t, float elapsed) {
        while (engine.clock().time() - t->timeTemp < elapsed - 1e-4f) Frame(0.05f);
    }
};

// Without FadeEnd the opacity is 1 - at / life, so 0.5 s into a life of 2 s gives 0.75. With it
// the opacity is the time left, capped at 1: at 2.5 s of 3 s it is 0.5, and at 1 s the 2 s left
// count as 1.
TEST_F(FloatingTextTest, OpacityFallsOverTheWholeLifeOrOverItsLastSecond) {
    struct Case {
        float life;
        bool fadeEnd;
        float at, alpha;
    };
    const Case cases[] = {
        {2, false, 0.5f, 0.75f}, {2, false, 1.0f, 0.5f}, {2, false, 1.95f, 0.025f}, {3, true, 1.0f, 1.0f},
        {3, true, 2.0f, 1.0f},   {3, true, 2.5f, 0.5f},  {0.5f, true, 0.0f, 0.5f},  // a life under a second
                                                                                    // starts part faded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " fadeEnd " << c.fadeEnd << " at " << c.at);
        // A new scene for each case leaves the previous case's label behind.
        engine.NewScene("Fade");
        FloatingText* t = Label(c.life, c.fadeEnd);
        engine.Start();
        // This frame begins the label. For the case at 0 s RunTo then adds no frame, and the
        // opacity checked is that of this first one.
        Frame(0.05f);
        RunTo(t, c.at);
        EXPECT_NEAR(t->alpha, c.alpha, 1e-3f);
    }
}

TEST_F(FloatingTextTest, APausedGameHoldsTheFadeAndTheLabelGoesAtTheEndOfItsLife) {
    FloatingText* t = Label(1, false);
    Ref<SceneObject> obj = t->gameObject();
    engine.Start();
    Frame(0.05f);
    RunTo(t, 0.5f);
    const float held = t->alpha;
    engine.clock().SetTimeScale(0);
    // A plain loop, because with the clock stopped RunTo would never end. The 20 frames make one
    // second of unscaled time, more than the half second of life left.
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    EXPECT_FLOAT_EQ(t->alpha, held);
    EXPECT_TRUE(obj);
    engine.clock().SetTimeScale(1);
    RunTo(t, 0.95f);
    EXPECT_TRUE(obj) << "still there before its life ends";
    Frame(0.05f);
    // The first frame brings the label to about 1.0 s, where rounding may still leave it just
    // short of its end; the second takes it clearly past.
    Frame(0.05f);
    EXPECT_FALSE(obj) << "removed once its life is over";
}

TEST_F(FloatingTextTest, ALabelHangsCentredBelowItsPointOrOverItsWorldPoint) {
    FloatingText* flat = Label(5, false);
    flat->Position = {400, 100};
    flat->FontSize = 30;
    flat->TextColor = {1, 0.8f, 0.2f, 1};

    auto* cam = scene().CreateObject("Camera")->AddComponent<Camera>();
    cam->object().SetTag("MainCamera");
    cam->object().SetPosition({0, 2, -10});
    FloatingText* over = Label(5, false);
    over->Text = "LEVEL UP";
    over->Position3D = true;
    over->object().SetPosition({1, 3, 0});
    engine.Start();
    Frame();

    const std::vector<GuiCommand> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    GuiStyle style;
    style.fontSize = 30;
    // The expected width is measured with the same text and font size, so the test holds no font
    // metrics of its own.
    const Vec2 size = Gui::CalcSize("Bite!", style);
    EXPECT_FLOAT_EQ(labels[0].rect.x, 400 - size.x / 2);
    EXPECT_FLOAT_EQ(labels[0].rect.y, 100);
    EXPECT_FLOAT_EQ(labels[0].rect.width, size.x);
    EXPECT_EQ(labels[0].style.fontSize, 30);
    EXPECT_FLOAT_EQ(labels[0].style.textColor.g, 0.8f);

    const Vec3 s = cam->WorldToScreenPoint({1, 3, 0});
    EXPECT_NEAR(over->Position.x, s.x, 1e-3f);
    // Screen points count y from the bottom and the GUI counts it from the top, so the height of
    // 720 is mirrored.
    EXPECT_NEAR(over->Position.y, 720 - s.y, 1e-3f);
    EXPECT_GT(over->Position.x, 640) << "right of the centre for a point right of the camera";
    EXPECT_LT(over->Position.y, 360) << "above the centre for a point above it";
    // It follows its object.
    over->object().SetPosition({-1, 3, 0});
    Frame();
    EXPECT_LT(over->Position.x, 640);
    // The labels were captured one frame before the opacity now in the field. A frame of 0.02 s in
    // a life of 5 s costs 0.004, which is added back.
    EXPECT_NEAR(labels[1].tint.a, over->alpha + 0.02f / 5, 1e-4f) << "drawn at its opacity";
}

// A "LEVEL UP" that comes with a task window lies under the window: it is not
// drawn while a window owns the screen, and its time runs on meanwhile.
TEST_F(FloatingTextTest, NoLabelIsDrawnOverAWindowAndItsLifeRunsOn) {
    FloatingText* t = Label(2, false);
    SceneObject* window = scene().CreateObject("TaskWindow");
    window->AddComponent<ModalWindow>();
    window->SetActive(false);
    engine.Start();
    Frame();
    EXPECT_EQ(Labels().size(), 1u);
    window->SetActive(true);
    const float before = t->alpha;
    Frame();
    EXPECT_TRUE(Labels().empty());
    EXPECT_LT(t->alpha, before);
    window->SetActive(false);
    Frame();
    EXPECT_EQ(Labels().size(), 1u);
}

// Recomputes the path beside the component and compares them frame by frame.
TEST_F(FloatingTextTest, Floating3DFollowsABallisticPathHalfwayEachFrame) {
    SceneObject* o = scene().CreateObject("Label");
    o->SetPosition({1, 2, 3});
    auto* f = o->AddComponent<Floating3D>();
    f->PositionDirection = {0, 2, 0};
    f->PositionMult = {0, -4, 0};
    engine.Start();
    const float dt = 0.05f;
    Vec3 sim{1, 2, 3}, vel{0, 2, 0}, drawn{1, 2, 3};
    float apex = 0, apexTime = 0;
    for (int i = 1; i <= 30; ++i) {
        Frame(dt);
        // The point moves by the old velocity before gravity changes it, and this order matters:
        // frame 1 gives y = 2.1, velocity 1.8 and a drawn y of 2.05. Swapping the steps would give
        // 2.09.
        sim += vel * dt;
        vel += Vec3{0, -4, 0} * dt;
        drawn = drawn + (sim - drawn) * 0.5f;
        ASSERT_NEAR(f->positionTemp.y, sim.y, 1e-4f) << "frame " << i;
        ASSERT_NEAR(o->position().y, drawn.y, 1e-4f) << "frame " << i;
        EXPECT_FLOAT_EQ(o->position().x, 1);
        if (f->positionTemp.y > apex) apex = f->positionTemp.y, apexTime = i * dt;
    }
    // It rises for half a second, then falls; the object trails the point.
    EXPECT_NEAR(apexTime, 0.5f, 0.051f);
    // These steps overshoot the exact peak of 2.5 slightly: after ten frames the point is at 2.55.
    // The velocity is then about 0, so frame 11 may tie with frame 10, and the time tolerance is
    // just over one frame.
    EXPECT_NEAR(apex, 2 + 0.5f, 0.06f);
    EXPECT_LT(f->positionTemp.y, 2) << "falling after 1.5 s";
    EXPECT_GT(o->position().y, f->positionTemp.y) << "the drawn object lags the falling point";
}

}  // namespace
}  // namespace wh::test
