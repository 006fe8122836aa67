// The house-advert card in a real game scene: on every screen shape it lies
// clear of the HUD (panels, buttons, texts, the sticks at rest and the
// windows that open over the game), and it does not follow the player into
// the next scene. And the welcome leaves the status panel it talks about in
// sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ads.h"
#include "common/engine.h"
#include "common/joystick.h"
#include "common/scene.h"
#include "common/store.h"
#include "common/ui.h"
#include "load_scene.h"

namespace wh::test {
namespace {

EngineConfig GameConfig(Vec2 screen) {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    c.storePath = ":memory:";
    c.width = static_cast<int>(screen.x);
    c.height = static_cast<int>(screen.y);
    return c;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What a player sees of the HUD under `root`: every drawn widget, the map's
// full-screen window left out (it hides everything while it is open).
void Widgets(SceneObject* o, std::vector<SceneObject*>& out) {
    if (o->name() == "MapWindow") return;
    RectTransform* rt = o->GetComponent<RectTransform>();
    Image* image = o->GetComponent<Image>();
    Text* text = o->GetComponent<Text>();
    const bool drawn = (image && image->color.a > 0) || (text && !text->text.empty()) ||
                       o->GetComponent<Button>() || o->GetComponent<Slider>() || o->GetComponent<RawImage>();
    if (rt && drawn) out.push_back(o);
    for (SceneObject* c : o->children()) Widgets(c, out);
}

TEST(AdvertCard, CoversNoPartOfTheHudOnAnyScreenShape) {
    for (Vec2 screen :
         {Vec2{1280, 720}, Vec2{1600, 720}, Vec2{2400, 1080}, Vec2{1024, 768}, Vec2{960, 720}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Engine engine(GameConfig(screen));
        ProgressStore::Of(engine)->SetInt("TUTORIALSHOWED", 1);
        ASSERT_TRUE(LoadsScene(engine, "Game"));
        engine.Frame(0.02f);
        const Rect card = Adverts::CardRect(screen);
        EXPECT_GE(card.width, 200 * screen.y / 720) << "wide enough to read";

        SceneObject* canvas = engine.scene()->FindByPath("Canvas");
        ASSERT_NE(canvas, nullptr);
        // The windows that open over the game count as shown.
        for (const char* w : {"TutorialWindow", "QuestWindow", "PauseWindow", "DialogWindow", "DeadWindow",
                              "EnemyDefination", "LevelUpEffect"})
            if (SceneObject* o = canvas->Find(w)) o->SetActive(true);
        std::vector<SceneObject*> widgets;
        Widgets(canvas, widgets);
        ASSERT_GT(widgets.size(), 40u);
        for (SceneObject* o : widgets) {
            if (!o->activeInHierarchy()) continue;
            EXPECT_FALSE(Overlap(card, o->GetComponent<RectTransform>()->ScreenRect())) << o->name();
        }
        // The sticks where they rest.
        for (VirtualJoystick* stick : engine.scene()->FindAll<VirtualJoystick>()) {
            const Vec2 c{stick->center.x * screen.x, stick->center.y * screen.y};
            const float r = stick->ScreenRadius();
            EXPECT_FALSE(Overlap(card, Rect{c.x - r, c.y - r, 2 * r, 2 * r})) << stick->joystickName;
        }
    }
}

TEST(HudLayout, TheWelcomeLeavesTheStatusPanelInSightOnAPhone) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1600, 720}, Vec2{2400, 1080}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Engine engine(GameConfig(screen));
        ASSERT_TRUE(LoadsScene(engine, "Game"));
        engine.Frame(0.02f);
        SceneObject* welcome = engine.scene()->FindByPath("Canvas/TutorialWindow");
        SceneObject* panel = engine.scene()->FindByPath("Canvas/CharacterStatus");
        ASSERT_TRUE(welcome && panel);
        ASSERT_TRUE(welcome->activeInHierarchy()) << "a new run opens with the welcome";
        ASSERT_TRUE(panel->activeInHierarchy()) << "beside the status panel";
        EXPECT_FALSE(Overlap(welcome->GetComponent<RectTransform>()->ScreenRect(),
                             panel->GetComponent<RectTransform>()->ScreenRect()));
    }
}

// The map window fills the middle of the screen, the card's place included:
// while it is open the card waits unseen, its time standing, and it comes
// back for the rest of its time once the map closes.
TEST(AdvertCard, WaitsUnderTheMapWindowAndComesBackWhenItCloses) {
    Engine engine(GameConfig({1280, 720}));
    ProgressStore::Of(engine)->SetInt("TUTORIALSHOWED", 1);
    ASSERT_TRUE(LoadsScene(engine, "Game"));
    engine.Frame(0.02f);
    SceneObject* map = engine.scene()->FindByPath("Canvas/MapWindow");
    ASSERT_NE(map, nullptr);
    Adverts::Show(engine);
    engine.Frame(0.02f);
    ASSERT_TRUE(Adverts::Card(engine).visible);
    EXPECT_FALSE(Adverts::Card(engine).waiting) << "nothing over it yet";

    map->SetActive(true);
    engine.Frame(0.02f);
    const float left = Adverts::Card(engine).remaining;
    for (int i = 0; i < 500; ++i) engine.Frame(0.02f);  // 10 s, longer than the card's own time
    EXPECT_TRUE(Adverts::Card(engine).visible);
    EXPECT_TRUE(Adverts::Card(engine).waiting);
    EXPECT_FLOAT_EQ(Adverts::Card(engine).remaining, left) << "its time stands";

    map->SetActive(false);
    engine.Frame(0.02f);
    EXPECT_TRUE(Adverts::Card(engine).visible);
    EXPECT_FALSE(Adverts::Card(engine).waiting);
    for (int i = 0; i < static_cast<int>(50 * (Adverts::kCardSeconds + 1)); ++i) engine.Frame(0.02f);
    EXPECT_FALSE(Adverts::Card(engine).visible) << "it closes after the rest of its time";
}

TEST(AdvertCard, ClosesWhenItsSceneIsLeft) {
    Engine engine(GameConfig({1280, 720}));
    ASSERT_TRUE(LoadsScene(engine, "Game"));
    engine.Frame(0.02f);
    Adverts::Show(engine);  // the pause menu's advert
    engine.Frame(0.02f);
    ASSERT_TRUE(Adverts::Card(engine).visible);
    engine.LoadScene(std::string("MenuScene"));
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_FALSE(Adverts::Card(engine).visible) << "the card stays with the game scene";
    EXPECT_EQ(Adverts::Requests(engine).size(), 1u) << "the request itself is kept";
}

}  // namespace
}  // namespace wh::test
