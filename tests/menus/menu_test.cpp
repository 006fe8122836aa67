// The main menu: the carousel and its clamped ends, the button state routine,
// the confirmation and Play, the main play button with and without the
// selection panel, the how-to-play pages, the return to the main panel, the
// link buttons, and lists in scene data that are shorter than the menu asks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/audio.h"
#include "common/links.h"
#include "common/ui.h"
#include "menus/menu_fixture.h"
#include "menus/menu_ui.h"

namespace wh::test {
namespace {

// Builds a menu scene in code and presses the menu's buttons by calling the MenuUI methods
// directly, with no pointer input. Each test calls Build, which wires panels, buttons, animals and
// pages into one MenuUI and starts the engine. Tests then set fields or the store, call a method
// and read back object states, scene numbers and stored keys. What a press changes at once is
// checked right after the call; button states and scene loads need a Frame first.
class MenuTest : public MenuEngineTest {
  protected:
    // animals and pages are only appended to, so a test that builds more than once and then looks
    // at them has to clear them first. Otherwise index 0 would still point at an object of the
    // earlier scene.
    void Build(int animalCount = 3, int pageCount = 6) {
        Scene& s = engine.NewScene("MenuScene");
        mainPanel = s.CreateObject("MainPanel");
        selectPanel = s.CreateObject("CharacterSelectPanel");
        play = s.CreateObject("PlayButton", selectPanel)->AddComponent<Button>();
        select = s.CreateObject("SelectButton", selectPanel)->AddComponent<Button>();
        effect = s.CreateObject("ChooseEffect", selectPanel);
        name = s.CreateObject("CharacterName", selectPanel)->AddComponent<Text>();
        selectPanel->SetActive(false);
        effect->SetActive(false);
        dialog = s.CreateObject("DialogWindow");
        dialog->SetActive(false);
        controls = s.CreateObject("ControlsWindow");
        controls->SetActive(false);
        SceneObject* menuObject = s.CreateObject("Menu");
        // Clicks counts sounding voices, so this source must not start one of its own.
        menuObject->AddComponent<AudioSource>()->playOnAwake = false;
        menu = menuObject->AddComponent<MenuUI>();
        for (int i = 0; i < animalCount; ++i) {
            SceneObject* a = s.CreateObject("Animal" + std::to_string(i));
            // The animals start away from the origin, at x 1, 2 and 3 with z 2, so finding one at
            // zero later proves that the menu moved it.
            a->SetPosition({1.0f + i, 0, 2});
            animals.push_back(a);
            menu->MenuCharacters.push_back(a);
            menu->MenuCharacterNames.push_back("Name" + std::to_string(i));
        }
        for (int i = 0; i < pageCount; ++i) {
            // The page test looks up both arrows by these names under their page, so the names and
            // the parent matter.
            SceneObject* p = s.CreateObject("HowToPlay" + std::to_string(i));
            s.CreateObject("BackButton", p);
            s.CreateObject("NextButton", p);
            p->SetActive(false);
            pages.push_back(p);
            menu->HowToPlayWindows.push_back(p);
        }
        menu->MainPanel = mainPanel;
        menu->CharacterSelectPanel = selectPanel;
        menu->ControlsWindow = controls;
        menu->DialogWindow = dialog;
        menu->PlayButton = play;
        menu->SelectButton = select;
        menu->ChooseEffect = effect;
        menu->CharacterNameText = name;
        plus = s.CreateObject("PlusButton", selectPanel)->AddComponent<Button>();
        minus = s.CreateObject("MinusButton", selectPanel)->AddComponent<Button>();
        menu->PlusButton = plus;
        menu->MinusButton = minus;
        // With this set the main play button opens the selection panel; without it the button goes
        // straight to a game scene.
        menu->Multiplayer = true;
        menu->Click = TestClick();
        // Started last, once the lists and references the menu works on are filled in. A test that
        // needs a stored animal at start has to write it before calling Build.
        engine.Start();
    }
    void Frame() { engine.Frame(0.02f); }
    // This is the number of voices sounding now, not a running total of presses. It serves as a
    // click counter because the clip lasts a second and a Frame only 0.02 s, so tests compare it
    // with a count taken just before the press.
    int Clicks() const { return Audio::activeVoices(engine); }
    // The indices of the animals shown, in order.
    std::vector<int> Shown(const std::vector<SceneObject*>& list) const {
        std::vector<int> out;
        // activeSelf reads the object's own flag, so a hidden parent panel does not affect the
        // result.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    MenuUI* menu = nullptr;
    SceneObject *mainPanel = nullptr, *selectPanel = nullptr, *effect = nullptr, *dialog = nullptr,
                *controls = nullptr;
    Button *play = nullptr, *select = nullptr, *plus = nullptr, *minus = nullptr;
    Text* name = nullptr;
    std::vector<SceneObject*> animals, pages;
};

TEST_F(MenuTest, CarouselStepsOneAnimalAndStopsAtBothEndsWithAClickEveryPress) {
    struct Case {
        int from;
        bool plus;
        int to;
    };
    // The third and fifth cases press against an end: plus at 2 stays at 2 and minus at 0 stays at
    // 0, with no wrap to the other end.
    const Case cases[] = {{0, true, 1}, {1, true, 2}, {2, true, 2}, {2, false, 1}, {0, false, 0}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.plus ? " plus" : " minus"));
        menu->characterindex = c.from;
        // Clicks from earlier cases still sound because no frame runs in this loop, so only the
        // difference counts.
        const int clicks = Clicks();
        if (c.plus)
            menu->CharacterPlus();
        else
            menu->CharacterMinus();
        EXPECT_EQ(menu->characterindex, c.to);
        EXPECT_EQ(Clicks(), clicks + 1);
        // Only the animal shown stands, at the origin; the others are hidden
        // there too.
        EXPECT_EQ(Shown(animals), std::vector<int>{c.to});
        for (SceneObject* a : animals) EXPECT_EQ(a->position(), Vec3::Zero()) << a->name();
        EXPECT_EQ(name->text, "Name" + std::to_string(c.to));
    }
}

TEST_F(MenuTest, PlayIsUsableOnlyWhileTheSelectionShowsTheChosenAnimal) {
    struct Case {
        const char* what;
        int stored;  // -1: the key was never written (a fresh store)
        int shown;
        bool selecting;
        bool playable;
    };
    // A missing key counts as animal 0. That is why the fresh store is playable with the carousel
    // at 0 but not at 1.
    const Case cases[] = {
        {"fresh store, carousel at 0", -1, 0, true, true},
        {"fresh store, carousel at 1", -1, 1, true, false},
        {"chosen 2, shown 2", 2, 2, true, true},
        {"chosen 2, shown 1", 2, 1, true, false},
        {"chosen animal shown, selection closed", 0, 0, false, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store, so a choice written by one case cannot decide the
        // next.
        store().DeleteAll();
        if (c.stored >= 0) store().SetInt("CHARACTER", c.stored);
        menu->characterindex = c.shown;
        menu->CharacterSelect = c.selecting;
        // The button states are worked out in the frame step, so the fields set above show no
        // effect until a frame has run.
        Frame();
        EXPECT_EQ(play->interactable, c.playable);
        // Select is the exact opposite of Play, even in the last case, where the selection is
        // closed and Play is off.
        EXPECT_EQ(select->interactable, !c.playable);
        EXPECT_EQ(effect->activeSelf(), c.playable);
    }
}

TEST_F(MenuTest, YesStoresTheChoiceAndRaisesThePendingResetNoOnlyCloses) {
    Build();
    menu->characterindex = 2;
    menu->Select();
    EXPECT_TRUE(dialog->activeSelf());
    menu->No();
    EXPECT_FALSE(dialog->activeSelf());
    // HasKey is asked rather than the value, since a stored 0 would look the same as a key that
    // was never written.
    EXPECT_FALSE(store().HasKey("CHARACTER"));
    EXPECT_FALSE(store().HasKey("RESETGAME"));

    menu->Select();
    menu->Yes();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(store().GetInt("CHARACTER"), 2);
    EXPECT_EQ(store().GetInt("RESETGAME"), 1);
}

TEST_F(MenuTest, PlayLoadsTheGameSceneOfTheStoredAnimal) {
    for (int chosen : {0, 1, 2}) {
        SCOPED_TRACE(chosen);
        // The frame at the end of each round leaves the menu for a game scene, so the next round
        // needs a new menu.
        Build();
        store().SetInt("CHARACTER", chosen);
        menu->characterindex = 0;  // Play follows the store, not the carousel
        menu->Play();
        // Play only asks for the load; the frame below carries it out.
        EXPECT_TRUE(engine.IsLoadingScene());
        Frame();
        // Two scenes come before the game scenes, so animal 0 is scene 2 and animal 2 is scene 4,
        // which the last check ties to its name.
        EXPECT_EQ(SceneNumber(), 2 + chosen);
    }
    EXPECT_EQ(SceneNumberOf("GameGoose"), 4);
}

TEST_F(MenuTest, MainPlayButtonWithoutSelectionStartsTheFirstGameSceneAndWritesNothing) {
    Build();
    menu->Multiplayer = false;
    const int clicks = Clicks();
    menu->MainPlayButton();
    EXPECT_EQ(Clicks(), clicks + 1);
    // Read before the frame, because the frame replaces the scene that holds the menu.
    EXPECT_FALSE(menu->CharacterSelect);
    Frame();
    EXPECT_EQ(SceneNumber(), SceneNumberOf("GameFox"));
    EXPECT_FALSE(store().HasKey("CHARACTER"));
    EXPECT_FALSE(store().HasKey("RESETGAME"));
}

TEST_F(MenuTest, MainPlayButtonWithSelectionOpensTheCarouselOnItsAnimal) {
    Build();
    menu->characterindex = 1;
    menu->MainPlayButton();
    EXPECT_TRUE(menu->CharacterSelect);
    EXPECT_FALSE(mainPanel->activeSelf());
    EXPECT_TRUE(selectPanel->activeSelf());
    EXPECT_EQ(Shown(animals), std::vector<int>{1});
    EXPECT_FALSE(engine.IsLoadingScene());
}

// Back from a game (a restart after death, the pause menu) the carousel opens
// on the animal being played, with Play ready: SELECT and YES, which would
// end the run, are not the obvious taps any more.
TEST_F(MenuTest, TheCarouselOpensOnTheAnimalOfTheRunInProgress) {
    struct Case {
        int stored;
        int opens;
    };
    // 7 lies past the three animals and -1 before them; both open the carousel on 0.
    for (const Case c : {Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{7, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        store().SetInt("CHARACTER", c.stored);
        animals.clear();
        pages.clear();
        Build();
        Frame();
        menu->MainPlayButton();
        Frame();
        EXPECT_EQ(menu->characterindex, c.opens);
        EXPECT_EQ(Shown(animals), std::vector<int>{c.opens});
        EXPECT_EQ(name->text, "Name" + std::to_string(c.opens));
        // For a stored 7 the carousel opens on 0, which is not the stored animal, so Play stays
        // off and Select is on.
        EXPECT_EQ(play->interactable, c.stored == c.opens) << "Play ready for the animal being played";
        EXPECT_EQ(select->interactable, c.stored != c.opens);
    }
}

TEST_F(MenuTest, EachCarouselArrowDimsAtItsEnd) {
    Build();
    menu->MainPlayButton();
    // With three animals, index 0 dims minus, index 2 dims plus, and index 1 leaves both usable.
    const std::pair<bool, bool> want[] = {{false, true}, {true, true}, {true, false}};  // minus, plus
    for (int i = 0; i < 3; ++i) {
        menu->characterindex = i;
        Frame();
        EXPECT_EQ(minus->interactable, want[i].first) << i;
        EXPECT_EQ(plus->interactable, want[i].second) << i;
    }
}

TEST_F(MenuTest, CharacterBackShowsEveryAnimalAndPlacesTheFirstTwoSideBySide) {
    Build();
    menu->MainPlayButton();
    // Two steps lead from 0 to 2 and leave only the third animal shown, so going back has to bring
    // the other two into view again.
    menu->CharacterPlus();
    menu->CharacterPlus();
    const int clicks = Clicks();
    menu->CharacterBack();
    EXPECT_EQ(Clicks(), clicks);  // no click of its own
    EXPECT_EQ(Shown(animals), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(animals[0]->position(), (Vec3{0, 0, 0.65f}));
    EXPECT_EQ(animals[1]->position(), (Vec3{0, 0, -1.2f}));
    // The third animal is given no place of its own and stays at the origin, where the carousel
    // put it.
    EXPECT_EQ(animals[2]->position(), Vec3::Zero());
    EXPECT_TRUE(mainPanel->activeSelf());
    EXPECT_FALSE(selectPanel->activeSelf());
    EXPECT_FALSE(menu->CharacterSelect);
    EXPECT_EQ(menu->characterindex, 2);  // the carousel keeps its place
}

TEST_F(MenuTest, HowToPlayPagesStepOneAtATimeAndStopAtTheFirstAndLast) {
    Build();
    struct Step {
        const char* op;
        int page;  // -1: none shown
    };
    // The steps run into both ends: back on page 0 and next on page 5 stay put. The second open
    // comes from page 4 and has to return to page 0 instead of resuming.
    const Step steps[] = {{"open", 0}, {"back", 0}, {"next", 1}, {"next", 2}, {"next", 3},  {"next", 4},
                          {"next", 5}, {"next", 5}, {"back", 4}, {"open", 0}, {"close", -1}};
    const std::map<std::string, std::function<void()>> ops = {{"open", [&] { menu->HowToPlayButton(); }},
                                                              {"next", [&] { menu->HowToPlayNext(); }},
                                                              {"back", [&] { menu->HowToPlayBack(); }},
                                                              {"close", [&] { menu->Close(); }}};
    for (const Step& s : steps) {
        const int clicks = Clicks();
        ops.at(s.op)();
        SCOPED_TRACE(std::string(s.op) + " to " + std::to_string(s.page));
        // A press that cannot turn the page still clicks.
        EXPECT_EQ(Clicks(), clicks + 1);
        // The braces make a list holding the page number itself: {3} is one entry of 3, not three
        // zeros.
        EXPECT_EQ(Shown(pages), s.page < 0 ? std::vector<int>{} : std::vector<int>{s.page});
        if (s.page >= 0) {
            EXPECT_EQ(menu->howtoplayindex, s.page);
            // No BACK on the first page, no NEXT on the last.
            EXPECT_EQ(pages[s.page]->Find("BackButton")->activeSelf(), s.page > 0);
            EXPECT_EQ(pages[s.page]->Find("NextButton")->activeSelf(), s.page < 5);
        }
    }
}

TEST_F(MenuTest, CloseHidesTheControlsWindowToo) {
    Build();
    menu->ControlsButton();
    EXPECT_TRUE(controls->activeSelf());
    menu->Close();
    EXPECT_FALSE(controls->activeSelf());
}

TEST_F(MenuTest, ShortListsInSceneDataShowNothingBeyondTheirEnd) {
    // Two animals with one name and four pages: the menu still counts six
    // pages and may be told to show an animal the list does not hold.
    Build(2, 4);
    // Animal 1 now has no name, so the update below shows the animal and leaves the old text
    // standing.
    menu->MenuCharacterNames.resize(1);
    name->text = "before";
    menu->characterindex = 1;
    menu->UpdateMenuCharacters();
    EXPECT_EQ(Shown(animals), std::vector<int>{1});
    EXPECT_EQ(name->text, "before");

    menu->characterindex = 7;
    menu->UpdateMenuCharacters();
    EXPECT_TRUE(Shown(animals).empty());
    menu->CharacterPlus();  // past the end already: no step further
    EXPECT_EQ(menu->characterindex, 7);

    menu->HowToPlayButton();
    // Five steps take the index from 0 to 5 although the list ends at page 3, so nothing is shown.
    for (int i = 0; i < 5; ++i) menu->HowToPlayNext();
    EXPECT_EQ(menu->howtoplayindex, 5);
    EXPECT_TRUE(Shown(pages).empty());
    // Two steps back, 5 to 4 to 3, reach the last page the list does hold, which appears again.
    menu->HowToPlayBack();
    menu->HowToPlayBack();
    EXPECT_EQ(Shown(pages), std::vector<int>{3});

    // With no animals at all, neither the step nor the placing of the first two may touch the
    // list, and the index stays at 0.
    animals.clear();
    menu->MenuCharacters.clear();
    menu->characterindex = 0;
    menu->CharacterPlus();
    menu->CharacterBack();
    EXPECT_EQ(menu->characterindex, 0);
}

TEST_F(MenuTest, LinkButtonsHideWithoutAnAddressAndOpenTheirOwn) {
    Build();
    // Only one address is set, so the two buttons below must end up differently.
    menu->TwitterURL = "https://example.org/wildhood";
    std::vector<std::vector<std::string>> opened;
    Links::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    SceneObject* facebook = scene().CreateObject("FacebookButton");
    auto* fb = facebook->AddComponent<MenuLinkButton>();
    fb->Menu = menu;
    fb->Link = "Facebook";
    SceneObject* twitter = scene().CreateObject("TwitterButton");
    auto* tw = twitter->AddComponent<MenuLinkButton>();
    tw->Menu = menu;
    tw->Link = "Twitter";
    Frame();
    EXPECT_FALSE(facebook->activeSelf());
    EXPECT_TRUE(twitter->activeSelf());

    const int clicks = Clicks();
    menu->TwitterButton();
    menu->FacebookButton();  // no address: refused, nothing started
    // Reset ahead of the ASSERT, which leaves the test at once on failure and would otherwise keep
    // the launcher installed.
    Links::SetLauncher(nullptr);
    // The refused link clicks as well, so two presses give two clicks but only one launch.
    EXPECT_EQ(Clicks(), clicks + 2);
    ASSERT_EQ(opened.size(), 1u);
    // The address is the last argument; whatever comes before it in the command is left unchecked.
    EXPECT_EQ(opened[0].back(), "https://example.org/wildhood");
}

}  // namespace
}  // namespace wh::test
