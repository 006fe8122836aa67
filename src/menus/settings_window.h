// SettingsWindow: the player's settings, reached from the main menu and the
// pause menu. Four pages: SOUND (master, music, effects and ambience volumes,
// mute), DIFFICULTY (Gentle, Normal, Wild and the separate assists), CONTROLS
// (every action's key and gamepad button, remapped by a tap and a press, with
// a reset) and BATTERY (the frame cap; birds and ripples shown or not). Every change applies at once and is
// kept across runs (common/settings.h).
//
// It sits on a full-screen object with a ModalWindow, inactive until opened,
// so nothing under it takes touches or keys; it draws itself in the GUI pass
// with buttons a thumb can hit (sized from the screen height). Esc (B on a
// gamepad) closes it, or cancels a key being remapped.
//
//   { "name": "SettingsWindow", "active": false, "components": [
//       { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
//       { "type": "ModalWindow" }, { "type": "SettingsWindow" } ] }
//   open button onClick: { "target": "SettingsWindow", "component": "SettingsWindow", "op": "Open" }
#pragma once

#include <string>

#include "common/audio.h"
#include "common/control_map.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Settings;

class SettingsWindow : public Component {
    WH_COMPONENT(SettingsWindow, Component)
  public:
    enum class Page { Sound, Difficulty, Controls, Battery };

    Ref<AudioClip> Click;  // played on every press

    void Open();
    void Close();
    bool isOpen() const;
    void ShowPage(Page p);
    Page page() const { return page_; }

    // Remapping: the next key (or pad button) pressed binds to `action`.
    void BeginRemap(const std::string& action, ControlMap::Device device);
    bool remapping() const { return !remapAction_.empty(); }
    // The last word for the player (a refused binding, a reset); empty when none.
    const std::string& message() const { return message_; }

    void Update() override;
    void OnGUI() override;

  private:
    void SoundPage(Settings& s, float x, float y, float u);
    void DifficultyPage(Settings& s, float x, float y, float u);
    void ControlsPage(Settings& s, float x, float y, float u);
    void BatteryPage(Settings& s, float x, float y, float u);
    void TakeRemapKey(Settings& s);
    void Say(std::string text);
    void PlayClick();

    Page page_ = Page::Sound;
    int controlsPage_ = 0;
    std::string remapAction_;
    ControlMap::Device remapDevice_ = ControlMap::kKeyboard;
    std::string message_;
    bool openedThisFrame_ = false;
};

}  // namespace wh
