// The shipped menu and the fox's den, run in-process: the menu's keys and
// gamepad buttons walk the same way as its touch buttons (Esc and B close the
// topmost window), the carousel shows the animals of the scene data, and the
// den's door and burrow in the fox's scene lead where they should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine.h"
#include "common/store.h"
#include "items/teleporter.h"
#include "load_scene.h"
#include "menus/black_fade.h"
#include "menus/menu_ui.h"

namespace wh::test {
namespace {

class ShippedScene : public ::testing::Test {
  protected:
    ShippedScene() : engine(Config()) {}
    static EngineConfig Config() {
        EngineConfig c;
        c.headless = true;
        c.fixedDelta = true;
        c.storePath = ":memory:";
        return c;
    }
    void Load(const std::string& name) {
        ASSERT_TRUE(LoadsScene(engine, name));
        engine.RunFrames(2, 0.02f);
    }
    void Key(const std::string& key) {
        engine.input().KeyEvent(key, true);
        engine.Frame(0.02f);
        engine.input().KeyEvent(key, false);
        engine.Frame(0.02f);
    }
    bool Shown(const std::string& path) const {
        SceneObject* o = engine.scene()->FindByPath(path);
        return o && o->activeInHierarchy();
    }
    Engine engine;
};

TEST_F(ShippedScene, TheMenuAnswersKeysAndTheGamepadAsItsButtons) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        std::vector<const char*> shown, hidden;
        int index;
    };
    const Case cases[] = {
        {"Enter opens the selection", {"Return"}, {"Canvas/CharacterSelectPanel"}, {"Canvas/MainPanel"}, 0},
        {"right twice, once more stays", {"Right", "D", "Pad Right"}, {"Canvas/CharacterSelectPanel"}, {}, 2},
        {"left", {"Left"}, {}, {}, 1},
        {"A selects: the dialog", {"Pad A"}, {"Canvas/DialogWindow"}, {}, 1},
        {"Esc closes the dialog only",
         {"Escape"},
         {"Canvas/CharacterSelectPanel"},
         {"Canvas/DialogWindow"},
         1},
        {"B goes back to the main panel",
         {"Pad B"},
         {"Canvas/MainPanel"},
         {"Canvas/CharacterSelectPanel"},
         1},
        {"H opens how to play", {"H"}, {"Canvas/HowToPlay0"}, {}, 1},
        {"the gamepad turns the pages",
         {"Pad Right", "Right"},
         {"Canvas/HowToPlay2"},
         {"Canvas/HowToPlay0"},
         1},
        {"Esc closes the page", {"Escape"}, {"Canvas/MainPanel"}, {"Canvas/HowToPlay2"}, 1},
        {"K opens the controls, B closes",
         {"K", "Pad B"},
         {"Canvas/MainPanel"},
         {"Canvas/ControlsWindow"},
         1},
    };
    Load("MenuScene");
    auto* menu = engine.scene()->FindFirst<MenuUI>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->MenuCharacters.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* k : c.keys) Key(k);
        for (const char* p : c.shown) EXPECT_TRUE(Shown(p)) << p;
        for (const char* p : c.hidden) EXPECT_FALSE(Shown(p)) << p;
        EXPECT_EQ(menu->characterindex, c.index);
    }
    // The links are hidden: the game ships no addresses.
    for (const char* link : {"Facebook", "Twitter", "Instagram", "MoreGames"})
        EXPECT_FALSE(Shown(std::string("Canvas/MainPanel/") + link + "Button")) << link;
    // Back on the main panel every animal stands; the carousel showed the
    // one of its index, named by the scene data.
    for (const Ref<SceneObject>& a : menu->MenuCharacters) EXPECT_TRUE(a->activeSelf()) << a->name();
    EXPECT_EQ(menu->MenuCharacterNames, (std::vector<std::string>{"Fox", "Deer", "Goose"}));
}

TEST_F(ShippedScene, TheCarouselTurnsWithASwipe) {
    Load("MenuScene");
    MenuUI* menu = engine.scene()->FindFirst<MenuUI>();
    ASSERT_NE(menu, nullptr);
    Key("Return");
    ASSERT_TRUE(Shown("Canvas/CharacterSelectPanel"));
    const Vec2 screen = engine.input().screenSize();
    int finger = 10;
    auto swipe = [&](Vec2 from, Vec2 by) {
        engine.input().TouchEvent(++finger, from, TouchPhase::Began);
        engine.Frame(0.02f);
        for (int i = 1; i <= 4; ++i) {
            engine.input().TouchEvent(finger, from + by * (i / 4.0f), TouchPhase::Moved);
            engine.Frame(0.02f);
        }
        engine.input().TouchEvent(finger, from + by, TouchPhase::Ended);
        engine.Frame(0.02f);
    };
    // Over the animals, in the middle of the screen, off every button.
    const Vec2 middle{screen.x * 0.5f, screen.y * 0.55f};
    struct Case {
        const char* what;
        Vec2 by;
        int index;
    };
    const Case cases[] = {
        {"a swipe to the left shows the next animal", {-300, 10}, 1},
        {"another, the last", {-200, 0}, 2},
        {"past the last one nothing turns", {-300, 0}, 2},
        {"a short flick is not a swipe", {-30, 0}, 2},
        {"a drag mostly upward is not a swipe", {-120, 200}, 2},
        {"a swipe to the right goes back", {250, -20}, 1},
    };
    for (const Case& c : cases) {
        swipe(middle, c.by);
        EXPECT_EQ(menu->characterindex, c.index) << c.what;
    }
    // A swipe that starts on a button is that button's, and a finger that
    // slides off a button lets it go unpressed: the carousel stays.
    SceneObject* plus = engine.scene()->FindByPath("Canvas/CharacterSelectPanel/PlusButton");
    ASSERT_NE(plus, nullptr);
    const Rect pr = plus->GetComponent<RectTransform>()->ScreenRect();
    swipe({pr.x + pr.width / 2, pr.y + pr.height / 2}, {-300, 0});
    EXPECT_EQ(menu->characterindex, 1);
    // Under a window (the confirm dialog) the carousel holds still.
    Key("Pad A");
    ASSERT_TRUE(Shown("Canvas/DialogWindow"));
    swipe(middle, {300, 0});
    EXPECT_EQ(menu->characterindex, 1);
}

TEST_F(ShippedScene, TheFoxDenDoorLeadsToTheMenuAndItsBurrowToTheMushrooms) {
    Load("Game");
    SceneObject* player = engine.scene()->FindByPath("Player");
    SceneObject* den = engine.scene()->FindByPath("Den");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(den, nullptr);
    auto* door = den->Find("Door")->GetComponent<Teleporter>();
    auto* burrow = den->GetComponent<TeleporterHitEnter>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(burrow, nullptr);
    auto* fade = engine.scene()->FindFirst<BlackFade>();
    ASSERT_NE(fade, nullptr);

    // Into the burrow at the back: out again by the mushrooms at once.
    const Vec3 hole = den->TransformPoint({0, 0.3f, -2.5f});
    player->SetPosition(hole);
    engine.RunFrames(3, 0.02f);
    EXPECT_LT(Vec3::Distance(player->position(), den->position() + burrow->SpawnOffset), 1.5f);
    EXPECT_GT(fade->Alpha, 0.9f);

    // In at the door: its button, then the menu.
    player->SetPosition(den->TransformPoint({0, 0.3f, 2.4f}));
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(door->entering);
    door->Enter();
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(engine.scene()->name(), "MenuScene");
}

}  // namespace
}  // namespace wh::test
