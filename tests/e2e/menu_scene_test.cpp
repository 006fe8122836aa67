// The shipped menu and the fox's den, run in-process: the menu's keys and
// gamepad buttons walk the same way as its touch buttons (Esc and B close the
// topmost window), the carousel shows the animals of the scene data, and the
// den's door and burrow in the fox's scene lead where they should.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/store.h"
#include "common/ui.h"
#include "items/teleporter.h"
#include "load_scene.h"
#include "menus/black_fade.h"
#include "menus/menu_ui.h"
#include "menus/save_slots_menu.h"

namespace wh::test {
namespace {

namespace fs = std::filesystem;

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
        {"Enter opens the saved games", {"Return"}, {"Canvas/SlotsPanel"}, {"Canvas/MainPanel"}, 0},
        {"1 begins a new game in the empty slot 1: the selection",
         {"1"},
         {"Canvas/CharacterSelectPanel"},
         {"Canvas/SlotsPanel"},
         0},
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

TEST_F(ShippedScene, TheSavedGamesShowEachRunAndContinueNewAndDeleteTouchOnlyTheirSlot) {
    Load("MenuScene");
    auto* slots = engine.scene()->FindFirst<SaveSlotsMenu>();
    ProgressStore* store = ProgressStore::Of(engine);
    ASSERT_NE(slots, nullptr);
    // A deer at level 4 on day 5 of autumn, at its third task, in slot 2; a
    // fox that finished every task in slot 3.
    store->SelectSlot(2);
    store->SetInt("CHARACTER", 1);
    store->SetInt("CHARACTERLEVEL", 4);
    store->SetInt("QUESTNUMBERCOUNTER", 2);
    store->SetInt("CURRENTDAY", 5);
    store->SetInt("CURRENTSEASON", 1);
    store->SelectSlot(3);
    store->SetInt("CHARACTERLEVEL", 9);
    store->SetInt("QUESTSCOMPLETED", 1);
    store->SelectSlot(1);
    Key("Return");
    ASSERT_TRUE(Shown("Canvas/SlotsPanel"));
    auto summary = [&](int slot) {
        SceneObject* o =
            engine.scene()->FindByPath("Canvas/SlotsPanel/Slot" + std::to_string(slot) + "/Summary");
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(summary(1), "Empty");
    auto title = [&](int slot) {
        SceneObject* o =
            engine.scene()->FindByPath("Canvas/SlotsPanel/Slot" + std::to_string(slot) + "/Title");
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(title(1), "SLOT 1") << "an empty slot in play is not a game played";
    EXPECT_EQ(title(2), "SLOT 2");
    EXPECT_EQ(summary(2), "Deer, level 4, 95 days played\nTask: Find mushrooms past the berry meadow");
    EXPECT_EQ(summary(3), "Fox, level 9, 0 days played\nEvery task done");
    EXPECT_TRUE(Shown("Canvas/SlotsPanel/Slot1/NewButton"));
    EXPECT_FALSE(Shown("Canvas/SlotsPanel/Slot1/ContinueButton"));
    EXPECT_FALSE(Shown("Canvas/SlotsPanel/Slot1/DeleteButton"));
    EXPECT_TRUE(Shown("Canvas/SlotsPanel/Slot2/ContinueButton"));
    EXPECT_TRUE(Shown("Canvas/SlotsPanel/Slot2/DeleteButton"));
    EXPECT_FALSE(Shown("Canvas/SlotsPanel/Slot2/NewButton"));
    EXPECT_FALSE(Shown("Canvas/SlotsPanel/Slot2/ImportButton")) << "a desktop imports from the command line";

    // Delete asks first; keeping it changes nothing.
    slots->Delete(2);
    EXPECT_TRUE(Shown("Canvas/DeleteDialog"));
    SceneObject* line = engine.scene()->FindByPath("Canvas/DeleteDialog/Line0");
    EXPECT_NE(line->GetComponent<Text>()->text.find("Deer, level 4"), std::string::npos);
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/DeleteDialog"));
    EXPECT_TRUE(store->SlotInUse(2));
    slots->Delete(2);
    Key("Return");
    EXPECT_FALSE(store->SlotInUse(2));
    EXPECT_EQ(summary(2), "Empty");
    EXPECT_EQ(store->GetSlotInt(3, "CHARACTERLEVEL"), 9);
    EXPECT_EQ(store->slot(), 1);

    // A new game in slot 2 starts at the first-start values and opens the
    // animal choice; slot 3 is untouched.
    Key("2");
    EXPECT_EQ(store->slot(), 2);
    EXPECT_FLOAT_EQ(store->GetFloat("BUYUME_X"), 0.7f);
    EXPECT_EQ(store->GetInt("CHARACTERLEVEL"), 1);
    EXPECT_EQ(store->GetInt("FIRSTPLAY"), 1);
    EXPECT_TRUE(Shown("Canvas/CharacterSelectPanel"));
    EXPECT_EQ(store->GetSlotInt(3, "CHARACTERLEVEL"), 9);

    // A run of an animal the menu does not have goes to the animal choice,
    // not to a scene that is not there.
    Key("Pad B");
    Key("Return");
    EXPECT_EQ(title(2), "SLOT 2  -  LAST PLAYED");
    EXPECT_EQ(title(3), "SLOT 3");
    store->SelectSlot(1);
    store->SetInt("CHARACTER", 7);
    store->SelectSlot(2);
    slots->Continue(1);
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(engine.scene()->name(), "MenuScene");
    EXPECT_TRUE(Shown("Canvas/CharacterSelectPanel"));
    EXPECT_EQ(store->slot(), 1);

    // Continue goes straight into the slot's animal: the fox's scene for 3.
    Key("Pad B");
    Key("Return");
    Key("3");
    EXPECT_EQ(store->slot(), 3);
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(engine.scene()->name(), "Game");
}

TEST(ShippedMenu, ExportWritesTheSlotIntoTheExportFolderTheMenuNames) {
    const fs::path dir = fs::temp_directory_path() / ("wh_menu_export_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EngineConfig c = HeadlessConfig();
    c.storePath = (dir / "progress.db").string();
    {
        Engine engine(c);
        ASSERT_TRUE(LoadsScene(engine, "MenuScene"));
        engine.RunFrames(2, 0.02f);
        ProgressStore* store = ProgressStore::Of(engine);
        store->SelectSlot(2);
        store->SetInt("CHARACTERLEVEL", 6);
        auto* slots = engine.scene()->FindFirst<SaveSlotsMenu>();
        ASSERT_NE(slots, nullptr);
        slots->Open();
        Text* status = engine.scene()->FindByPath("Canvas/SlotsPanel/Status")->GetComponent<Text>();
        EXPECT_NE(status->text.find((dir / "exports").string()), std::string::npos) << status->text;
        slots->Export(2);
        std::vector<fs::path> files;
        for (auto& f : fs::directory_iterator(dir / "exports")) files.push_back(f.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(status->text.find(files[0].string()), std::string::npos) << status->text;
        std::ifstream in(files[0]);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        EXPECT_TRUE(store->ImportSlot(3, text, &error)) << error;
        EXPECT_EQ(store->GetSlotInt(3, "CHARACTERLEVEL"), 6);
        // An empty slot has nothing to export, and says so.
        slots->Export(1);
        EXPECT_NE(status->text.find("holds no game"), std::string::npos) << status->text;
    }
    fs::remove_all(dir);
}

TEST_F(ShippedScene, TheCarouselTurnsWithASwipe) {
    Load("MenuScene");
    MenuUI* menu = engine.scene()->FindFirst<MenuUI>();
    ASSERT_NE(menu, nullptr);
    Key("Return");
    Key("1");  // a new game in slot 1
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
