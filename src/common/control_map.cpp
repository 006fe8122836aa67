// The player's controls: the actions with their default keys and pad
// buttons, remapping with its conflict rule, and the table the settings
// store keeps of what the player changed.
#include "common/control_map.h"

#include <algorithm>
#include <array>

namespace wh {

namespace {

// Drink and Eat share a pad button: the HUD never offers both at once.
constexpr int kNeeds = 1;

// Bind and Load both refuse these names for every action. The match is exact and case-sensitive.
const char* const kFixedKeys[] = {"Escape", "Return", "Backspace", "Up",  "Down", "Left", "Right",
                                  "F1",     "F2",     "F3",        "F4",  "F5",   "F6",   "F7",
                                  "F8",     "F9",     "F10",       "F11", "F12"};

// Each name starts with "Pad ", the prefix IsKeyboardKey rejects, so no name can pass as both a
// pad button and a keyboard key.
const char* const kPadButtons[] = {"Pad A",  "Pad B",  "Pad X",  "Pad Y",    "Pad Start", "Pad Back",
                                   "Pad LB", "Pad RB", "Pad Up", "Pad Down", "Pad Left",  "Pad Right"};

// Load also joins this word with "." and the action name to rebuild a stored entry's name, so it
// must match the "key." and "pad." prefixes that Table writes.
const char* DeviceWord(ControlMap::Device d) {
    return d == ControlMap::kKeyboard ? "key" : "pad";
}

}  // namespace

// The table is built on the first call and never changes, so pointers into it stay valid and
// callers may compare actions by address. An empty pad string marks an action that has no pad
// button.
const std::vector<ControlAction>& ControlMap::Actions() {
    static const std::vector<ControlAction> actions = {
        {"MoveForward", "Walk forward", "W", "", 0},
        {"MoveBack", "Walk back", "S", "", 0},
        {"MoveLeft", "Walk left", "A", "", 0},
        {"MoveRight", "Walk right", "D", "", 0},
        {"TurnLeft", "Turn the camera left", "J", "", 0},
        {"TurnRight", "Turn the camera right", "L", "", 0},
        {"LookUp", "Tilt the camera up", "I", "", 0},
        {"LookDown", "Tilt the camera down", "K", "", 0},
        {"Attack", "Bite", "Space", "Pad A", 0},
        {"Drink", "Drink", "E", "Pad X", kNeeds},
        {"Eat", "Eat", "F", "Pad X", kNeeds},
        {"Love", "Love", "R", "Pad Y", 0},
        {"Skill", "Skill", "Q", "Pad B", 0},
        {"Camera", "Switch camera", "C", "Pad RB", 0},
        {"Map", "Map", "M", "Pad Back", 0},
        {"Pause", "Pause", "P", "Pad Start", 0},
    };
    return actions;
}

const ControlAction* ControlMap::FindAction(std::string_view name) {
    for (const ControlAction& a : Actions())
        if (name == a.name) return &a;
    return nullptr;
}

bool ControlMap::IsPadButton(std::string_view key) {
    return std::find(std::begin(kPadButtons), std::end(kPadButtons), key) != std::end(kPadButtons);
}

// This checks the form only, not whether such a key exists: 1 to 32 printable ASCII characters
// without the pad prefix.
bool ControlMap::IsKeyboardKey(std::string_view key) {
    if (key.empty() || key.size() > 32 || key.starts_with("Pad ")) return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= 32 && c < 127; });
}

bool ControlMap::IsFixedKey(std::string_view key) {
    return std::find(std::begin(kFixedKeys), std::end(kFixedKeys), key) != std::end(kFixedKeys);
}

// changed_ holds just the bindings that differ from the defaults, so a miss there means the
// default applies. An unknown action gives an empty string.
std::string ControlMap::Binding(std::string_view action, Device device) const {
    const ControlAction* a = FindAction(action);
    if (!a) return {};
    if (auto it = changed_.find({a->name, device}); it != changed_.end()) return it->second;
    return device == kKeyboard ? a->key : a->pad;
}

// Returns an empty string on success, else a sentence for the player, and a refused key leaves
// changed_ as it was.
std::string ControlMap::Bind(std::string_view action, Device device, const std::string& key) {
    const ControlAction* a = FindAction(action);
    if (!a) return "There is no control called \"" + std::string(action) + "\".";
    const bool fits = device == kKeyboard ? IsKeyboardKey(key) : IsPadButton(key);
    if (!fits)
        return "\"" + key + "\" is not a " + (device == kKeyboard ? "keyboard key" : "gamepad button") + ".";
    if (IsFixedKey(key)) return key + " stays as it is: it opens, closes and confirms windows.";
    if (device == kGamepad && !*a->pad) return std::string(a->label) + " is on the stick, not on a button.";
    // The check uses current bindings, not defaults: Space is refused for Drink while Attack holds
    // it, and free once Attack has moved. Actions with the same nonzero shareGroup may share a key
    // on either device, so Drink can take F from the defaults although Eat has it.
    for (const ControlAction& other : Actions()) {
        if (&other == a || Binding(other.name, device) != key) continue;
        if (a->shareGroup != 0 && other.shareGroup == a->shareGroup) continue;
        return key + " is already " + other.label + ". Give " + other.label + " another " +
               DeviceWord(device) + " first.";
    }
    const std::string def = device == kKeyboard ? a->key : a->pad;
    // Going back to the default erases the entry instead of storing it, which keeps changed_
    // limited to real differences.
    if (key == def)
        changed_.erase({a->name, device});
    else
        changed_[{a->name, device}] = key;
    return {};
}

// Entries are matched against the action's default key and button, then replaced by what Key and
// Pad return; others pass through in place. With Attack moved to X, {"Space", "Pad A"} becomes
// {"X", "Pad A"}. An unknown action returns the list untouched.
std::vector<std::string> ControlMap::KeysFor(std::string_view action,
                                             const std::vector<std::string>& listed) const {
    const ControlAction* a = FindAction(action);
    if (!a) return listed;
    std::vector<std::string> out;
    for (const std::string& k : listed) {
        if (k == a->key)
            out.push_back(Key(a->name));
        else if (*a->pad && k == a->pad)
            out.push_back(Pad(a->name));
        else
            out.push_back(k);
    }
    return out;
}

// Writes defaults as well as changes; only the pad entry of an action without a pad button is left
// out.
std::map<std::string, std::string> ControlMap::Table() const {
    std::map<std::string, std::string> out;
    for (const ControlAction& a : Actions()) {
        out[std::string("key.") + a.name] = Key(a.name);
        if (*a.pad) out[std::string("pad.") + a.name] = Pad(a.name);
    }
    return out;
}

// Replaces all earlier changes. A rejected entry adds a line to the returned problems, and its
// action keeps the default.
std::vector<std::string> ControlMap::Load(const std::map<std::string, std::string>& stored) {
    changed_.clear();
    std::vector<std::string> problems;
    // Each entry on its own first, then the conflicts of the whole table: a
    // swap of two keys is stored as two entries that each clash with the
    // other's default.
    for (const auto& [name, value] : stored) {
        const bool key = name.starts_with("key."), pad = name.starts_with("pad.");
        if (!key && !pad) continue;  // not a control
        const Device device = key ? kKeyboard : kGamepad;
        // Both prefixes are four characters long, so one offset serves either device.
        const ControlAction* a = FindAction(std::string_view(name).substr(4));
        std::string why;
        if (!a)
            why = "there is no such control";
        else if (!(key ? IsKeyboardKey(value) : IsPadButton(value)))
            why = "not a " + std::string(key ? "keyboard key" : "gamepad button");
        else if (IsFixedKey(value))
            why = "that key stays fixed";
        else if (pad && !*a->pad)
            why = "that control is on a stick";
        // An unknown action has already set why, so testing that first keeps the null pointer from
        // being read.
        if (why.empty() && value != (key ? a->key : a->pad))
            changed_[{a->name, device}] = value;
        else if (!why.empty())
            problems.push_back("\"" + name + "\" holds \"" + value + "\": " + why);
    }
    for (bool clash = true; clash;) {
        clash = false;
        for (auto it = changed_.begin(); it != changed_.end() && !clash; ++it) {
            const ControlAction* a = FindAction(it->first.first);
            for (const ControlAction& other : Actions()) {
                // Binding sees the loaded changes, so a swap passes: with MoveForward on S and
                // MoveBack on W, neither finds its key on the other.
                if (&other == a || Binding(other.name, Device(it->first.second)) != it->second) continue;
                if (a->shareGroup != 0 && other.shareGroup == a->shareGroup) continue;
                problems.push_back("\"" + std::string(DeviceWord(Device(it->first.second))) + "." + a->name +
                                   "\" holds \"" + it->second + "\", which " + other.name + " has too");
                changed_.erase(it);
                clash = true;
                break;
            }
        }
    }
    return problems;
}

}  // namespace wh
