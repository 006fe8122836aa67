// MenuUI: the main menu scene. It drives the main panel, the animal carousel
// of the character-selection panel with its confirm dialog, the six
// how-to-play pages, the controls window, the four link buttons and the
// start of a game scene.
//
// The chosen animal is the "CHARACTER" key of the progress store; confirming
// a new choice also raises the pending reset ("RESETGAME"), because all
// animals share one run. Play loads scene number 2 + "CHARACTER" (the game
// scenes follow the menu in carousel order).
//
// Every control of the menu is a Button bound to one of the operations:
//   { "type": "Button", "onClick": [{ "target": "/Menu", "component": "MenuUI", "op": "CharacterPlus" }],
//     "keys": ["Right", "D", "Pad Right"] }
// The animals on display are scene objects (MenuCharacters, one per
// choosable animal, index = animal index), named by MenuCharacterNames.
// Each how-to-play page carries its own "BackButton" and "NextButton"
// children: the first page hides its back button, the last its next button.
#pragma once

#include <string>
#include <vector>

#include "common/audio.h"
#include "common/object.h"
#include "common/ui.h"

namespace wh {

class MenuUI : public Component {
    WH_COMPONENT(MenuUI, Component)
  public:
    Ref<SceneObject> MainPanel;
    Ref<SceneObject> CharacterSelectPanel;
    std::vector<Ref<SceneObject>> MenuCharacters;
    std::vector<Ref<SceneObject>> HowToPlayWindows;
    Ref<SceneObject> ControlsWindow;
    Ref<SceneObject> DialogWindow;
    Ref<Button> PlayButton;
    Ref<Button> SelectButton;
    Ref<SceneObject> ChooseEffect;
    std::vector<std::string> MenuCharacterNames;
    Ref<Text> CharacterNameText;
    int characterindex = 0;
    std::string FacebookURL;
    std::string TwitterURL;
    std::string Instagram;
    std::string MoreGamesURL;
    int howtoplayindex = 0;
    bool Multiplayer = false;
    Ref<AudioClip> Click;
    bool CharacterSelect = false;
    // The carousel's arrows: each one dims at its end of the carousel.
    Ref<Button> PlusButton;
    Ref<Button> MinusButton;

    // The last how-to-play page.
    static constexpr int kLastHowToPlayPage = 5;

    // The carousel opens on the animal of the run in progress (the stored
    // "CHARACTER"), so the selection panel shows it with Play ready.
    void Start() override;
    void Update() override;

    void MainPlayButton();
    void CharacterPlus();
    void CharacterMinus();
    void UpdateMenuCharacters();
    void Select();
    void Yes();
    void No();
    void Play();
    void CharacterBack();
    void HowToPlayButton();
    void HowToPlayNext();
    void HowToPlayBack();
    void ChangeWindow(int i);
    void Close();
    void ControlsButton();
    void FacebookButton();
    void TwitterButton();
    void MoreGamesButton();
    void InstagramButton();

  private:
    void PlayClick();
    void OpenLink(const std::string& url);
};

// Keeps a link button of the menu hidden while the menu holds no address for
// it (the game ships none). Sits on the button's object and looks once,
// before its first frame:
//   { "type": "MenuLinkButton", "Menu": "/Menu", "Link": "Facebook" }
// Link names one of "Facebook", "Twitter", "Instagram", "MoreGames".
class MenuLinkButton : public Component {
    WH_COMPONENT(MenuLinkButton, Component)
  public:
    Ref<MenuUI> Menu;
    std::string Link;

    // The address the menu holds for Link ("" when none or Link is unknown).
    std::string Address() const;
    void Start() override;
};

}  // namespace wh
