// The splash timer, the advert timer in scaled play time, and the screen
// fade: its glide, what it draws, and the loading picture while the next
// scene loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/ads.h"
#include "common/engine.h"
#include "engine/gui/gui_module.h"
#include "menus/adsc.h"
#include "menus/black_fade.h"
#include "menus/go_to_main_scene.h"
#include "menus/menu_fixture.h"

namespace wh::test {
namespace {

using SplashTest = MenuEngineTest;

TEST_F(SplashTest, LeavesForTheMenuInTheFirstFrameAfterItsTime) {
    engine.NewScene("Splash").CreateObject("Splash")->AddComponent<GoToMainScene>()->NextSceneTime = 3;
    engine.Start();
    // Frames of a quarter second: after frame 12 exactly 3 s have passed,
    // which is not yet past the splash's time.
    engine.RunFrames(12, 0.25f);
    EXPECT_EQ(SceneNumber(), -1);
    engine.Frame(0.25f);
    EXPECT_EQ(SceneNumber(), SceneNumberOf("MenuScene"));
}

TEST_F(SplashTest, LogoControlKeepsTheSplash) {
    auto* splash = engine.NewScene("Splash").CreateObject("Splash")->AddComponent<GoToMainScene>();
    splash->NextSceneTime = 1;
    splash->logocontrol = true;
    engine.Start();
    engine.RunFrames(20, 0.25f);
    EXPECT_EQ(SceneNumber(), -1);
    EXPECT_FALSE(engine.IsLoadingScene());
}

class AdvertTimerTest : public MenuEngineTest {
  protected:
    ADSC* Build(float advtime) {
        auto* ads = engine.NewScene("Game").CreateObject("Adverts")->AddComponent<ADSC>();
        ads->advtime = advtime;
        engine.Start();
        Adverts::ClearRequests(engine);
        return ads;
    }
    size_t Requests() const { return Adverts::Requests(engine).size(); }
};

TEST_F(AdvertTimerTest, CountsScaledPlayTime) {
    struct Case {
        const char* what;
        float advtime;
        float timeScale;
        int frames;  // of 0.1 s
        size_t adverts;
    };
    const Case cases[] = {
        {"one period", 1, 1, 10, 1},
        {"just short of a period", 1, 1, 9, 0},
        {"three periods", 1, 1, 31, 3},
        {"half speed, one period of play", 1, 0.5f, 20, 1},
        {"half speed, half a period of play", 1, 0.5f, 10, 0},
        {"paused", 1, 0, 100, 0},
        {"no period: every frame", 0, 1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ADSC* ads = Build(c.advtime);
        engine.clock().SetTimeScale(c.timeScale);
        engine.RunFrames(c.frames, 0.1f);
        EXPECT_EQ(Requests(), c.adverts);
        for (const AdvertRequest& r : Adverts::Requests(engine)) EXPECT_EQ(r.placement, "");
        EXPECT_LT(ads->timer, c.advtime + 1e-4f);
    }
}

TEST_F(AdvertTimerTest, APauseHoldsTheTimerWhereItWas) {
    ADSC* ads = Build(300);
    engine.RunFrames(50, 1.0f);  // 50 s of play
    engine.clock().SetTimeScale(0);
    engine.RunFrames(600, 1.0f);  // ten minutes in the pause menu
    EXPECT_EQ(Requests(), 0u);
    EXPECT_NEAR(ads->timer, 50, 1e-3f);
    engine.clock().SetTimeScale(1);
    engine.RunFrames(250, 1.0f);
    EXPECT_EQ(Requests(), 1u);
}

class FadeTest : public MenuEngineTest {
  protected:
    BlackFade* Build(float alpha = 0) {
        fade = engine.NewScene("Game").CreateObject("Fade")->AddComponent<BlackFade>();
        fade->BG = "black";
        fade->LoadingBG = "loading";
        fade->Alpha = alpha;
        engine.Start();
        return fade;
    }
    // The fade's drawing in the last GUI pass.
    std::vector<GuiCommand> Drawn() const {
        std::vector<GuiCommand> out;
        for (const GuiCommand& c : engine.module<GuiModule>()->lastPass())
            if (c.kind == GuiCommand::Texture && (c.name == "black" || c.name == "loading")) out.push_back(c);
        return out;
    }
    BlackFade* fade = nullptr;
};

TEST_F(FadeTest, StandsStillUntilAFadeStarts) {
    Build(0.7f);
    EXPECT_FLOAT_EQ(fade->Delay, 0.5f);
    engine.RunFrames(30, 0.1f);
    EXPECT_FLOAT_EQ(fade->Alpha, 0.7f);
    EXPECT_FLOAT_EQ(fade->alphaTarget, 0.7f);
}

TEST_F(FadeTest, GlidesTowardsItsTargetClosingAShareOfTheGapEachFrame) {
    Build();
    fade->Fade(1, 0);  // before the fade's first frame: kept
    EXPECT_FLOAT_EQ(fade->Alpha, 1);
    EXPECT_FLOAT_EQ(fade->Delay, 1);
    engine.Frame(1.0f / 60);
    EXPECT_NEAR(fade->Alpha, 59.0f / 60, 1e-5f);
    // At 60 frames a second and Delay 1 it is invisible after about 4.6 s.
    engine.RunFrames(268, 1.0f / 60);
    EXPECT_GT(fade->Alpha, 0.01f);
    engine.RunFrames(10, 1.0f / 60);
    EXPECT_LT(fade->Alpha, 0.01f);
    EXPECT_GT(fade->Alpha, 0);

    // A factor above 1 lands on the target, never past it.
    fade->Fade(0, 1, 200);
    engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(fade->Alpha, 1);
    // The glide counts scaled time: a paused game holds the fade.
    fade->Fade(1, 0, 1);
    engine.clock().SetTimeScale(0);
    engine.RunFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(fade->Alpha, 1);
}

TEST_F(FadeTest, DrawsTheBlackAboveTheGuiOnlyWhileItCanBeSeen) {
    Build();
    struct Case {
        float alpha;
        bool drawn;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.011f, true}, Case{0.01f, false}, Case{0, false}}) {
        SCOPED_TRACE(c.alpha);
        fade->Fade(c.alpha, c.alpha);
        engine.Frame(0.02f);
        const std::vector<GuiCommand> drawn = Drawn();
        ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(drawn[0].name, "black");
        EXPECT_EQ(drawn[0].depth, 1);
        EXPECT_FLOAT_EQ(drawn[0].tint.a, c.alpha);
        EXPECT_EQ(drawn[0].rect, (Rect{0, 0, 1280, 720}));
    }
    fade->BG.clear();
    fade->Fade(1, 1);
    engine.Frame(0.02f);
    EXPECT_TRUE(Drawn().empty());
}

// A component that asks for the next scene in its frame step, as the menu's
// Play and the splash do.
class LoadOnce : public Component {
    WH_COMPONENT(LoadOnce, Component)
  public:
    std::string next;
    void Update() override {
        if (!next.empty()) engine().LoadScene(next);
        next.clear();
    }
};
WH_REGISTER_COMPONENT(LoadOnce);
void LoadOnce::Describe(ClassBuilder& d) {
    d.Field("next", &LoadOnce::next);
}

TEST_F(FadeTest, ShowsTheLoadingPictureInTheFrameThatAsksForTheNextScene) {
    Build();
    auto* loader = scene().CreateObject("Loader")->AddComponent<LoadOnce>();
    engine.Frame(0.02f);
    EXPECT_TRUE(Drawn().empty());

    loader->next = "GameDeer";
    engine.Frame(0.02f);
    // That frame was drawn with the loading picture over the whole screen,
    // above depth 0, and the scene then loaded.
    const std::vector<GuiCommand> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].name, "loading");
    EXPECT_EQ(drawn[0].depth, 1);
    EXPECT_EQ(drawn[0].rect, (Rect{0, 0, 1280, 720}));
    EXPECT_FLOAT_EQ(drawn[0].tint.a, 1);
    EXPECT_EQ(SceneNumber(), SceneNumberOf("GameDeer"));
    EXPECT_FALSE(engine.IsLoadingScene());
}

// A fast load would show the loading picture for one frame only: the next
// scene's fade keeps it up, opaque, until it has shown long enough to be read.
TEST_F(FadeTest, TheNextSceneKeepsTheLoadingPictureUpLongEnoughToRead) {
    Build();
    engine.LoadScene(std::string("Faded"));
    engine.Frame(0.1f);
    ASSERT_EQ(SceneNumber(), SceneNumberOf("Faded"));
    int frames = 1;
    while (!Drawn().empty() && frames < 100) {
        ASSERT_EQ(Drawn().size(), 1u);
        EXPECT_EQ(Drawn()[0].name, "loading") << "the picture of the scene that was left";
        EXPECT_FLOAT_EQ(Drawn()[0].tint.a, 1);
        engine.Frame(0.1f);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.1, BlackFade::kLoadingSeconds, 0.11);
}

TEST_F(FadeTest, TheLoadingPictureTakesTheFadesOpacityWhileItFades) {
    Build();
    fade->Fade(0.6f, 0.6f);
    engine.LoadScene(std::string("GameFox"));
    engine.Frame(0.02f);
    const std::vector<GuiCommand> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].name, "black");
    EXPECT_EQ(drawn[1].name, "loading");
    EXPECT_FLOAT_EQ(drawn[1].tint.a, 0.6f);
}

}  // namespace
}  // namespace wh::test
