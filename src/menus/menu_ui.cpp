// MenuUI and MenuLinkButton: see the header.
#include "menus/menu_ui.h"

#include <algorithm>

#include "common/engine.h"
#include "common/links.h"
#include "common/registry.h"
#include "common/store.h"

namespace wh {

WH_REGISTER_COMPONENT(MenuUI);
WH_REGISTER_COMPONENT(MenuLinkButton);

namespace {

// Start, Update and Play read this key and Yes writes it; the value is an index into
// MenuCharacters.
constexpr const char* kCharacterKey = "CHARACTER";
constexpr const char* kResetGameKey = "RESETGAME";
// The game scene of animal 0; the others follow in carousel order.
constexpr int kFirstGameScene = 2;

// An empty reference is skipped, so a scene may leave out a panel, window or effect.
void Show(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->SetActive(shown);
}

// The element at i, or none when the list is shorter (scene data may list
// fewer animals, names or pages than the menu is told to show).
template <typename T>
const T* At(const std::vector<T>& list, int i) {
    // The size is cast to int so that a negative i is compared as a signed number. The pointer
    // leads into the list itself and holds only while the list is not changed.
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// Scene data reaches the fields and operations by these strings, so renaming one here breaks the
// scenes that use it.
void MenuUI::Describe(ClassBuilder& d) {
    d.Field("MainPanel", &MenuUI::MainPanel)
        .Field("CharacterSelectPanel", &MenuUI::CharacterSelectPanel)
        .Field("MenuCharacters", &MenuUI::MenuCharacters)
        .Field("HowToPlayWindows", &MenuUI::HowToPlayWindows)
        .Field("ControlsWindow", &MenuUI::ControlsWindow)
        .Field("DialogWindow", &MenuUI::DialogWindow)
        .Field("PlayButton", &MenuUI::PlayButton)
        .Field("SelectButton", &MenuUI::SelectButton)
        .Field("ChooseEffect", &MenuUI::ChooseEffect)
        .Field("MenuCharacterNames", &MenuUI::MenuCharacterNames)
        .Field("CharacterNameText", &MenuUI::CharacterNameText)
        .Field("characterindex", &MenuUI::characterindex)
        .Field("FacebookURL", &MenuUI::FacebookURL)
        .Field("TwitterURL", &MenuUI::TwitterURL)
        .Field("Instagram", &MenuUI::Instagram)
        .Field("MoreGamesURL", &MenuUI::MoreGamesURL)
        .Field("howtoplayindex", &MenuUI::howtoplayindex)
        .Field("Multiplayer", &MenuUI::Multiplayer)
        .Field("Click", &MenuUI::Click)
        .Field("CharacterSelect", &MenuUI::CharacterSelect)
        .Field("PlusButton", &MenuUI::PlusButton)
        .Field("MinusButton", &MenuUI::MinusButton)
        .Op("MainPlayButton", &MenuUI::MainPlayButton)
        .Op("CharacterPlus", &MenuUI::CharacterPlus)
        .Op("CharacterMinus", &MenuUI::CharacterMinus)
        .Op("UpdateMenuCharacters", &MenuUI::UpdateMenuCharacters)
        .Op("Select", &MenuUI::Select)
        .Op("Yes", &MenuUI::Yes)
        .Op("No", &MenuUI::No)
        .Op("Play", &MenuUI::Play)
        .Op("CharacterBack", &MenuUI::CharacterBack)
        .Op("HowToPlayButton", &MenuUI::HowToPlayButton)
        .Op("HowToPlayNext", &MenuUI::HowToPlayNext)
        .Op("HowToPlayBack", &MenuUI::HowToPlayBack)
        .Op("ChangeWindow", &MenuUI::ChangeWindow)
        .Op("Close", &MenuUI::Close)
        .Op("ControlsButton", &MenuUI::ControlsButton)
        .Op("FacebookButton", &MenuUI::FacebookButton)
        .Op("TwitterButton", &MenuUI::TwitterButton)
        .Op("MoreGamesButton", &MenuUI::MoreGamesButton)
        .Op("InstagramButton", &MenuUI::InstagramButton);
}

// The sound needs an AudioSource on the menu's own object; without one the buttons work silently.
void MenuUI::PlayClick() {
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(Click);
}

void MenuUI::Start() {
    // Back from a game (the pause menu, a restart after death) the carousel
    // shows the animal being played, not the first one: Play is ready and
    // nothing invites choosing again by mistake, which would end the run.
    ProgressStore* store = ProgressStore::Of(engine());
    // Without a store the chosen animal counts as 0. A stored index outside MenuCharacters leaves
    // characterindex as the scene data set it.
    const int chosen = store ? store->GetInt(kCharacterKey) : 0;
    if (chosen >= 0 && chosen < static_cast<int>(MenuCharacters.size())) characterindex = chosen;
}

// Play is possible only while the carousel shows the chosen animal, and that
// animal cannot be chosen again.
void MenuUI::Update() {
    // The store is read again each frame, so a choice confirmed in Yes, or a slot selected by
    // SaveSlotsMenu, reaches the buttons without a call from there.
    ProgressStore* store = ProgressStore::Of(engine());
    const int chosen = store ? store->GetInt(kCharacterKey) : 0;
    // MainPlayButton sets CharacterSelect and CharacterBack clears it, so off the selection panel
    // the effect is hidden and Play is disabled even when the indices match.
    const bool showingChosen = chosen == characterindex && CharacterSelect;
    Show(ChooseEffect, showingChosen);
    if (Button* b = PlayButton.get()) b->SetInteractable(showingChosen);
    if (Button* b = SelectButton.get()) b->SetInteractable(!showingChosen);
    // An arrow with no animal beyond it is dimmed.
    if (Button* b = MinusButton.get()) b->SetInteractable(characterindex > 0);
    // With five animals the arrow works at 0 to 3 and dims at 4. An empty list gives a limit of
    // -1, so it stays dimmed.
    if (Button* b = PlusButton.get())
        b->SetInteractable(characterindex < static_cast<int>(MenuCharacters.size()) - 1);
}

// Without Multiplayer there is no carousel: the first game scene loads at once, whatever animal is
// stored.
void MenuUI::MainPlayButton() {
    PlayClick();
    if (!Multiplayer) {
        engine().LoadScene(kFirstGameScene);
        return;
    }
    CharacterSelect = true;
    // The carousel is arranged before its panel appears: the main panel's group of animals gives
    // way to the single one at characterindex.
    UpdateMenuCharacters();
    Show(MainPanel, false);
    Show(CharacterSelectPanel, true);
}

// The carousel stops at its last animal and does not wrap round. The limit is needed here as well
// as on the dimmed arrow, because CarouselSwipe calls this directly.
void MenuUI::CharacterPlus() {
    PlayClick();
    if (characterindex < static_cast<int>(MenuCharacters.size()) - 1) ++characterindex;
    UpdateMenuCharacters();
}

void MenuUI::CharacterMinus() {
    PlayClick();
    if (characterindex > 0) --characterindex;
    UpdateMenuCharacters();
}

// Hides all animals, then shows the one at characterindex. Each is also moved to the origin,
// because CharacterBack sets the first two apart.
void MenuUI::UpdateMenuCharacters() {
    for (const Ref<SceneObject>& animal : MenuCharacters) {
        if (SceneObject* o = animal.get()) {
            o->SetActive(false);
            o->SetPosition(Vec3::Zero());
        }
    }
    // An index the lists do not reach shows no animal and leaves the name.
    if (const Ref<SceneObject>* shown = At(MenuCharacters, characterindex)) Show(*shown, true);
    if (const std::string* name = At(MenuCharacterNames, characterindex))
        if (Text* t = CharacterNameText.get()) t->text = *name;
}

// Only opens the question; nothing is stored until Yes.
void MenuUI::Select() {
    Show(DialogWindow, true);
}

// Stores the animal on show together with the reset flag. The next Update then finds the two
// indices equal, enables Play and disables Select. Without a store the dialog just closes.
void MenuUI::Yes() {
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        store->SetInt(kCharacterKey, characterindex);
        store->SetInt(kResetGameKey, 1);
    }
    Show(DialogWindow, false);
}

void MenuUI::No() {
    Show(DialogWindow, false);
}

// Goes by the stored animal, not by characterindex: a stored 3 loads scene 5.
// SaveSlotsMenu::Continue relies on this, as it selects a slot and calls Play without turning the
// carousel.
void MenuUI::Play() {
    ProgressStore* store = ProgressStore::Of(engine());
    engine().LoadScene((store ? store->GetInt(kCharacterKey) : 0) + kFirstGameScene);
}

// Brings back the main panel's view: all animals are active again and the first two stand apart
// along z, while the others keep the position they had. characterindex is untouched, so the
// carousel reopens on the same animal.
void MenuUI::CharacterBack() {
    for (const Ref<SceneObject>& animal : MenuCharacters) Show(animal, true);
    if (const Ref<SceneObject>* first = At(MenuCharacters, 0))
        if (SceneObject* o = first->get()) o->SetPosition({0, 0, 0.65f});
    if (const Ref<SceneObject>* second = At(MenuCharacters, 1))
        if (SceneObject* o = second->get()) o->SetPosition({0, 0, -1.2f});
    Show(CharacterSelectPanel, false);
    Show(MainPanel, true);
    CharacterSelect = false;
}

void MenuUI::HowToPlayButton() {
    PlayClick();
    howtoplayindex = 0;
    ChangeWindow(0);
}

void MenuUI::HowToPlayNext() {
    PlayClick();
    // On the last page min(5 + 1, 5) gives 5 again, so the same page is simply shown once more.
    howtoplayindex = std::min(howtoplayindex + 1, kLastHowToPlayPage);
    ChangeWindow(howtoplayindex);
}

void MenuUI::HowToPlayBack() {
    PlayClick();
    howtoplayindex = std::max(howtoplayindex - 1, 0);
    ChangeWindow(howtoplayindex);
}

// Hides all pages before showing page i, so two are never open together; an i outside the list
// leaves them all closed. howtoplayindex is not changed here, so callers that turn pages must set
// it themselves.
void MenuUI::ChangeWindow(int i) {
    for (int page = 0; page <= kLastHowToPlayPage; ++page)
        if (const Ref<SceneObject>* w = At(HowToPlayWindows, page)) Show(*w, false);
    if (const Ref<SceneObject>* w = At(HowToPlayWindows, i)) {
        Show(*w, true);
        // No way back from the first page, none further from the last.
        if (SceneObject* page = w->get()) {
            // Each button is looked up on the page by name, and a page without it is accepted. The
            // last page is judged by kLastHowToPlayPage, not by the length of the list.
            if (SceneObject* back = page->Find("BackButton")) back->SetActive(i > 0);
            if (SceneObject* next = page->Find("NextButton")) next->SetActive(i < kLastHowToPlayPage);
        }
    }
}

// One operation serves both the how-to-play pages and the controls window. howtoplayindex keeps
// its value, which does no harm because HowToPlayButton starts again from 0.
void MenuUI::Close() {
    PlayClick();
    for (int page = 0; page <= kLastHowToPlayPage; ++page)
        if (const Ref<SceneObject>* w = At(HowToPlayWindows, page)) Show(*w, false);
    Show(ControlsWindow, false);
}

void MenuUI::ControlsButton() {
    PlayClick();
    Show(ControlsWindow, true);
}

// The link operations share this step, so each one clicks before its address is opened.
void MenuUI::OpenLink(const std::string& url) {
    PlayClick();
    Links::Open(url);
}

void MenuUI::FacebookButton() {
    OpenLink(FacebookURL);
}

void MenuUI::TwitterButton() {
    OpenLink(TwitterURL);
}

void MenuUI::MoreGamesButton() {
    OpenLink(MoreGamesURL);
}

void MenuUI::InstagramButton() {
    OpenLink(Instagram);
}

void MenuLinkButton::Describe(ClassBuilder& d) {
    d.Field("Menu", &MenuLinkButton::Menu).Field("Link", &MenuLinkButton::Link);
}

// Link must match one of these names exactly, capitals included. An unset Menu and an unknown name
// both give the empty string.
std::string MenuLinkButton::Address() const {
    const MenuUI* menu = Menu.get();
    if (!menu) return {};
    if (Link == "Facebook") return menu->FacebookURL;
    if (Link == "Twitter") return menu->TwitterURL;
    if (Link == "Instagram") return menu->Instagram;
    if (Link == "MoreGames") return menu->MoreGamesURL;
    return {};
}

// Because Address is also empty for a missing Menu or a misspelt Link, those hide the button too.
void MenuLinkButton::Start() {
    if (Address().empty()) object().SetActive(false);
}

}  // namespace wh
