// The player's controls: which keyboard key and which gamepad button each
// action of the game answers to. It is the one source of key names for
// everything that shows or reads a control: the HUD buttons that carry an
// `action` (see Button in common/ui.h), the movement and camera keys of the
// input state, the settings window, and every on-screen prompt.
//
//   const ControlMap& map = Settings::Of(engine())->controls();
//   map.Key("Attack");                       // "Space", or what the player chose
//   map.Pad("Attack");                       // "Pad A"
//   std::string why = map.Bind("Attack", ControlMap::kKeyboard, "J");
//   if (!why.empty()) ShowMessage(why);      // refused: the key is taken
//
// Keys and pad buttons use the names of common/input.h. A binding that would
// take a key another action uses is refused with a message that names both,
// except within a share group (Drink and Eat share the pad's X: they are never
// usable at once). The keys that open, close and confirm windows (Escape,
// Return, Backspace), the arrows (which always walk) and the function keys
// stay fixed, so the menus can always be left and a wrong binding undone.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

struct ControlAction {
    const char* name;   // code name: "Attack"
    const char* label;  // what the settings window calls it: "Bite"
    const char* key;    // the default keyboard key
    const char* pad;    // the default gamepad button ("" for none: the sticks move)
    int shareGroup;     // actions with the same non-zero group may share a binding
};

class ControlMap {
  public:
    enum Device { kKeyboard, kGamepad };

    // Every action, in the order the settings window lists them.
    static const std::vector<ControlAction>& Actions();
    static const ControlAction* FindAction(std::string_view name);

    // The binding of an action now; empty for an unknown action (or a pad
    // binding the action does not have).
    std::string Key(std::string_view action) const { return Binding(action, kKeyboard); }
    std::string Pad(std::string_view action) const { return Binding(action, kGamepad); }
    std::string Binding(std::string_view action, Device device) const;

    // Binds `key` to the action on that device. Returns empty when done (or
    // already so), else the message that says why it was refused.
    std::string Bind(std::string_view action, Device device, const std::string& key);
    // Every action back to its default keys and buttons.
    void Reset() { changed_.clear(); }
    bool IsDefault() const { return changed_.empty(); }

    // The keys that press a button bound to `action` whose own list is
    // `listed`: the listed keys with the action's defaults replaced by its
    // current bindings (so "Escape", listed beside "P" for Pause, stays).
    std::vector<std::string> KeysFor(std::string_view action, const std::vector<std::string>& listed) const;

    // Names a key may have here: a keyboard key ("J", "Space", "F5") or a pad
    // button ("Pad A"). Fixed keys are names, but cannot be bound.
    static bool IsKeyboardKey(std::string_view key);
    static bool IsPadButton(std::string_view key);
    static bool IsFixedKey(std::string_view key);

    // Every binding, "key.Attack" / "pad.Attack" -> name, for the settings
    // store. Load applies such a table: an entry that is unknown, malformed
    // or in conflict leaves its action at the default, and gives one message;
    // a missing entry is the default. Other names are not its business.
    std::map<std::string, std::string> Table() const;
    std::vector<std::string> Load(const std::map<std::string, std::string>& stored);

  private:
    // action name + device -> binding, where it differs from the default
    std::map<std::pair<std::string, int>, std::string> changed_;
};

}  // namespace wh
