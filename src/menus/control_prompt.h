// ControlPrompt: a text that names controls as the player has mapped them.
// Its Format names actions in braces, {Attack} for the keyboard key and
// {pad:Attack} for the gamepad button, and the Text on its object shows the
// format with the current bindings filled in, kept up as they change:
//
//   { "type": "ControlPrompt", "Format": "Hold {Drink} to drink ({pad:Drink} on a gamepad)" }
//
// A gamepad button shows without its "Pad " ("X"); an unknown action shows
// as written, braces and all, so a typo is seen on screen.
#pragma once

#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ControlMap;

class ControlPrompt : public Component {
    WH_COMPONENT(ControlPrompt, Component)
  public:
    std::string Format;

    // Format with the bindings of `map` filled in.
    static std::string Fill(const std::string& format, const ControlMap& map);

    void OnEnable() override;  // a window opened shows the bindings of now
    void Update() override;

  private:
    int shown_ = -1;           // the settings revision the text shows
    std::string shownFormat_;  // and the format it was filled from
};

}  // namespace wh
