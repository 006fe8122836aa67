// The settings window: its pages drawn in the GUI pass, each press applied to
// the player's settings at once, and the key capture of a remap.
#include "menus/settings_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/engine.h"
#include "common/gui.h"
#include "common/settings.h"

namespace wh {

// Draws the settings window anew in every GUI pass and edits the Settings object directly, keeping
// no copy of the values between passes. Open activates the object; from then on Update handles
// keys and OnGUI draws the frame, the tabs and the one page that page_ selects. Each page reads
// the current values, draws its controls, and passes changes back through the setters.
// remapAction_ links the two paths: a button on the controls page fills it through BeginRemap,
// Update then hands key presses to TakeRemapKey, and clearing it ends the wait. message_ holds the
// line shown above the CLOSE row.
WH_REGISTER_COMPONENT(SettingsWindow);

void SettingsWindow::Describe(ClassBuilder& d) {
    d.Field("Click", &SettingsWindow::Click)
        .Op("Open", &SettingsWindow::Open)
        .Op("Close", &SettingsWindow::Close);
}

namespace {

const Color kGold{1, 0.88f, 0.4f, 1};
const Color kPanel{0.05f, 0.06f, 0.11f, 0.96f};
const Color kBlue{0.22f, 0.3f, 0.5f, 0.95f};
const Color kDark{0.12f, 0.14f, 0.22f, 0.95f};
const Color kGreen{0.2f, 0.62f, 0.3f, 0.95f};
const Color kRed{0.75f, 0.25f, 0.2f, 0.95f};
const Color kSoft{0.8f, 0.85f, 1, 1};

// The controls page lists this many actions at a time.
constexpr int kActionsPerPage = 6;
constexpr float kVolumeStep = 0.1f;
constexpr float kFactorStep = 0.25f;
// The window's layout in units of a 720-pixel-high screen: its size, where a
// page starts and the row of the CLOSE button, from the window's top.
constexpr float kPanelW = 960, kPanelH = 660, kPageTop = 150, kCloseRow = kPanelH - 96;

// Sizes arrive already scaled by u, so they are rounded to whole pixels and held at 8 or more:
// size 20 at u = 0.3 would be 6 and becomes 8.
GuiStyle TextStyle(float size, TextAnchor anchor = TextAnchor::MiddleLeft, Color c = Color::White(),
                   bool bold = false) {
    return GuiStyle{
        std::max(8, static_cast<int>(std::lround(size))), c, anchor, bold, false, Color::Clear(), ""};
}

// Draws the button and tests it in the same call; true means it was pressed in this pass, so
// callers act on the result at once.
bool Press(Rect r, const std::string& text, Color bg, float size) {
    GuiStyle s = TextStyle(size, TextAnchor::MiddleCenter, Color::White(), true);
    s.background = bg;
    s.backgroundTexture = "rounded";
    return Gui::Button(r, text, s);
}

// Rounds instead of truncating, so 0.996 reads "100 %" and not "99 %".
std::string Percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

// Two significant digits with trailing zeros dropped: 0.75 gives "x 0.75" and 1 gives "x 1".
std::string Times(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x %.2g", static_cast<double>(v));
    return buf;
}

// A pad button as the player reads it: "A", "Start", "LB".
std::string Shown(const std::string& key) {
    // An action with no key still needs something on its button, hence the dash. The prefix cut
    // below is the four characters of "Pad ", space included.
    if (key.empty()) return "-";
    return key.starts_with("Pad ") ? key.substr(4) : key;
}

// Moves one step and snaps to a multiple of the step, so repeated presses gather no float error
// and an odd value falls back into line: 0.33 with step 0.1 goes up to 0.4 (4.3 rounds to 4) or
// down to 0.2. The clamp comes last, so a press at a limit changes nothing.
float Step(float v, float step, float lo, float hi, int dir) {
    return std::clamp(std::round((v + dir * step) / step) * step, lo, hi);
}

}  // namespace

void SettingsWindow::Open() {
    object().SetActive(true);
    remapAction_.clear();
    message_.clear();
    openedThisFrame_ = true;
}

// Drops a pending remap, so the window does not reopen still waiting for a key. The message may
// stay, since Open clears it.
void SettingsWindow::Close() {
    remapAction_.clear();
    object().SetActive(false);
}

// Also false when the object itself is active but a parent is not.
bool SettingsWindow::isOpen() const {
    return object().activeInHierarchy();
}

// Pressing the tab of the current page comes through here too, so it also cancels a remap and
// clears the message.
void SettingsWindow::ShowPage(Page p) {
    page_ = p;
    remapAction_.clear();
    message_.clear();
}

// An unknown action returns before anything is touched, leaving an earlier wait as it was. A known
// one replaces the earlier wait, so only one binding is captured at a time.
void SettingsWindow::BeginRemap(const std::string& action, ControlMap::Device device) {
    const ControlAction* a = ControlMap::FindAction(action);
    if (!a) return;
    remapAction_ = action;
    remapDevice_ = device;
    message_ =
        std::string(device == ControlMap::kKeyboard ? "Press a key for " : "Press a gamepad button for ") +
        a->label + ". Esc cancels.";
}

void SettingsWindow::Say(std::string text) {
    message_ = std::move(text);
}

// Without an AudioSource on the same object the presses are silent.
void SettingsWindow::PlayClick() {
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(Click);
}

void SettingsWindow::Update() {
    Settings* s = Settings::Of(engine());
    if (!s) return;
    // The press that opened the window is not one for the window.
    if (openedThisFrame_) {
        openedThisFrame_ = false;
        return;
    }
    // The capture comes before the closing keys and returns, so Escape cancels only the remap, and
    // Pad B can be bound without closing the window.
    if (remapping()) {
        TakeRemapKey(*s);
        return;
    }
    const InputState& in = engine().input();
    if (in.GetKeyDown("Escape") || in.GetKeyDown("Pad B")) Close();
}

void SettingsWindow::TakeRemapKey(Settings& s) {
    const InputState& in = engine().input();
    // Tested before the loop, so Escape cancels whichever device is awaited and cannot be bound
    // from here.
    if (in.GetKeyDown("Escape")) {
        remapAction_.clear();
        Say("Nothing changed.");
        return;
    }
    for (const std::string& key : in.keysDown()) {
        const bool pad = ControlMap::IsPadButton(key);
        if (pad != (remapDevice_ == ControlMap::kGamepad)) continue;  // the other device: keep waiting
        // Copied first, because clearing remapAction_ ends the wait and would lose the name needed
        // for the binding and the message.
        const std::string action = remapAction_;
        remapAction_.clear();
        // An empty answer means the key was bound; otherwise it is the reason shown to the player.
        // The wait is over in both cases, so another try needs a new press on the row.
        const std::string why = s.BindControl(action, remapDevice_, key);
        const ControlAction* a = ControlMap::FindAction(action);
        Say(why.empty() ? std::string(a ? a->label : action.c_str()) + " is now " + Shown(key) + "." : why);
        return;
    }
}

void SettingsWindow::OnGUI() {
    Settings* s = Settings::Of(engine());
    if (!s) return;
    // Kept so that the depth can be put back at the end; code added here must not return before
    // that.
    const int depth = Gui::depth();
    Gui::SetDepth(1 << 18);  // over the HUD's own GUI
    const float sw = static_cast<float>(Gui::screenWidth()), sh = static_cast<float>(Gui::screenHeight());
    // The smaller scale wins, so the 960 by 660 panel fits both ways. At 1920 x 1080 u is 1.5 and
    // the panel is 1440 x 990; at 500 x 1000 the width decides, u is 0.5 and the panel is 480
    // wide.
    const float u = std::min(sh / 720.0f, sw / 1000.0f);
    const float w = kPanelW * u, h = kPanelH * u;
    const float x = (sw - w) / 2, y = (sh - h) / 2;
    // The colour tints the plain white texture; it goes back to white so that the text and buttons
    // after it keep their own colours.
    Gui::SetColor(kPanel);
    Gui::DrawTexture({x, y, w, h}, "white");
    Gui::SetColor(Color::White());
    Gui::Label({x, y + 10 * u, w, 50 * u}, "SETTINGS",
               TextStyle(36 * u, TextAnchor::MiddleCenter, kGold, true));

    // The order must match the Page enum, since the index is cast to a Page below.
    const char* names[] = {"SOUND", "DIFFICULTY", "CONTROLS", "BATTERY"};
    // Centres the row: four tabs and three gaps take 882 of 960 units, leaving 39 on each side.
    const float tabW = 210 * u, tabGap = 14 * u, tabsX = x + (w - 4 * tabW - 3 * tabGap) / 2;
    for (int i = 0; i < 4; ++i) {
        const Rect r{tabsX + i * (tabW + tabGap), y + 70 * u, tabW, 60 * u};
        if (Press(r, names[i], static_cast<int>(page_) == i ? kGreen : kDark, 22 * u)) {
            PlayClick();
            ShowPage(static_cast<Page>(i));
        }
    }
    const float top = y + kPageTop * u;
    // Runs after the tabs, so a tab press shows its page in the same pass.
    switch (page_) {
        case Page::Sound:
            SoundPage(*s, x, top, u);
            break;
        case Page::Difficulty:
            DifficultyPage(*s, x, top, u);
            break;
        case Page::Controls:
            ControlsPage(*s, x, top, u);
            break;
        case Page::Battery:
            BatteryPage(*s, x, top, u);
            break;
    }
    // Drawn after the page, so a message the page has just set or cleared is right in this pass.
    if (!message_.empty())
        Gui::Label({x + 30 * u, y + h - 150 * u, w - 60 * u, 40 * u}, message_,
                   TextStyle(20 * u, TextAnchor::MiddleCenter, kGold, true));
    if (Press({x + (w - 240 * u) / 2, y + kCloseRow * u, 240 * u, 72 * u}, "CLOSE", kRed, 26 * u)) {
        PlayClick();
        Close();
    }
    Gui::SetDepth(depth);
}

void SettingsWindow::SoundPage(Settings& s, float x, float y, float u) {
    // A working copy: the rows point into it, and nothing reaches the settings until SetSound at
    // the end.
    SoundSettings v = s.sound();
    struct Row {
        const char* name;
        float* value;
    } rows[] = {{"Master volume", &v.master},
                {"Music", &v.music},
                {"Effects", &v.effects},
                {"Ambience", &v.ambience}};
    const float rowH = 74 * u;
    for (int i = 0; i < 4; ++i) {
        const float ry = y + i * rowH;
        Gui::Label({x + 60 * u, ry, 360 * u, 64 * u}, rows[i].name, TextStyle(24 * u));
        if (Press({x + 440 * u, ry, 80 * u, 64 * u}, "-", kBlue, 32 * u)) {
            PlayClick();
            *rows[i].value = Step(*rows[i].value, kVolumeStep, 0, 1, -1);
        }
        // Drawn between the two buttons, so a "-" press shows here at once and a "+" press in the
        // next pass.
        Gui::Label({x + 530 * u, ry, 160 * u, 64 * u}, Percent(*rows[i].value),
                   TextStyle(26 * u, TextAnchor::MiddleCenter, Color::White(), true));
        if (Press({x + 700 * u, ry, 80 * u, 64 * u}, "+", kBlue, 32 * u)) {
            PlayClick();
            *rows[i].value = Step(*rows[i].value, kVolumeStep, 0, 1, +1);
        }
    }
    const float my = y + 4 * rowH;
    Gui::Label({x + 60 * u, my, 360 * u, 64 * u}, "Mute every sound", TextStyle(24 * u));
    if (Press({x + 440 * u, my, 340 * u, 64 * u}, v.mute ? "MUTED" : "SOUND ON", v.mute ? kRed : kGreen,
              24 * u)) {
        v.mute = !v.mute;
        // The flag is already flipped here, so the click is played when sound comes back and not
        // when it is muted.
        if (!v.mute) PlayClick();
    }
    // Runs in every pass, changed or not.
    s.SetSound(v);
}

void SettingsWindow::DifficultyPage(Settings& s, float x, float y, float u) {
    const Difficulty presets[] = {Difficulty::Gentle, Difficulty::Normal, Difficulty::Wild};
    for (int i = 0; i < 3; ++i) {
        const Rect r{x + 60 * u + i * 290 * u, y, 260 * u, 64 * u};
        // A custom mix matches none of the presets, so no button is green then.
        if (Press(r, DifficultyName(presets[i]), s.difficulty() == presets[i] ? kGreen : kDark, 24 * u)) {
            PlayClick();
            s.SetDifficulty(presets[i]);
        }
    }
    const char* about = s.difficulty() == Difficulty::Gentle ? "Needs drain slowly, fewer and softer enemies."
                        : s.difficulty() == Difficulty::Normal ? "The valley as it is."
                        : s.difficulty() == Difficulty::Wild   ? "Thirst, hunger and enemies come harder."
                                                               : "Your own mix of the assists below.";
    Gui::Label({x + 60 * u, y + 70 * u, 840 * u, 36 * u},
               std::string(s.difficulty() == Difficulty::Custom ? "Custom: " : "") + about,
               TextStyle(20 * u, TextAnchor::MiddleLeft, kSoft));
    // Must be read after the preset buttons: SetAssists below writes this copy back in every pass,
    // and a copy taken earlier could undo a preset just chosen.
    Assists a = s.assists();
    struct Row {
        const char* name;
        float* value;
    } rows[] = {{"Water and food drain", &a.drain},
                {"How many enemies", &a.enemies},
                {"How hard they bite", &a.bite}};
    const float rowH = 66 * u, top = y + 112 * u;
    for (int i = 0; i < 3; ++i) {
        const float ry = top + i * rowH;
        Gui::Label({x + 60 * u, ry, 360 * u, 58 * u}, rows[i].name, TextStyle(22 * u));
        if (Press({x + 440 * u, ry, 80 * u, 58 * u}, "-", kBlue, 30 * u)) {
            PlayClick();
            *rows[i].value = Step(*rows[i].value, kFactorStep, Assists::kMinFactor, Assists::kMaxFactor, -1);
        }
        Gui::Label({x + 530 * u, ry, 160 * u, 58 * u}, Times(*rows[i].value),
                   TextStyle(24 * u, TextAnchor::MiddleCenter, Color::White(), true));
        if (Press({x + 700 * u, ry, 80 * u, 58 * u}, "+", kBlue, 30 * u)) {
            PlayClick();
            *rows[i].value = Step(*rows[i].value, kFactorStep, Assists::kMinFactor, Assists::kMaxFactor, +1);
        }
    }
    const float dy = top + 3 * rowH;
    Gui::Label({x + 60 * u, dy, 360 * u, 58 * u}, "When your animal dies", TextStyle(22 * u));
    const bool den = a.death == DeathCost::WakeInDen;
    if (Press({x + 440 * u, dy, 340 * u, 58 * u}, den ? "IT WAKES IN THE DEN" : "THE GAME IS LOST",
              den ? kGreen : kRed, 20 * u)) {
        PlayClick();
        // Uses the state from before the press, so each press switches to the other outcome.
        a.death = den ? DeathCost::DeathWindow : DeathCost::WakeInDen;
    }
    s.SetAssists(a);
}

void SettingsWindow::ControlsPage(Settings& s, float x, float y, float u) {
    const auto& actions = ControlMap::Actions();
    // Rounds up, so a part-filled last page counts: 13 actions give (13 + 5) / 6 = 3 pages. The
    // list must not be empty, as the clamp and the page turns need at least one page.
    const int pages = (static_cast<int>(actions.size()) + kActionsPerPage - 1) / kActionsPerPage;
    controlsPage_ = std::clamp(controlsPage_, 0, pages - 1);
    const float rowH = 56 * u;
    Gui::Label({x + 420 * u, y - 8 * u, 200 * u, 30 * u}, "KEY",
               TextStyle(18 * u, TextAnchor::MiddleCenter, kGold, true));
    Gui::Label({x + 640 * u, y - 8 * u, 200 * u, 30 * u}, "GAMEPAD",
               TextStyle(18 * u, TextAnchor::MiddleCenter, kGold, true));
    const ControlMap& map = s.controls();
    for (int i = 0; i < kActionsPerPage; ++i) {
        const int index = controlsPage_ * kActionsPerPage + i;  // the page is clamped, never negative
        const size_t n = static_cast<size_t>(index);
        // The last page may be short: with 13 actions, page index 2 shows action 12 and stops at
        // 13.
        if (n >= actions.size()) break;
        const ControlAction& a = actions[n];
        const float ry = y + 26 * u + i * rowH;
        Gui::Label({x + 60 * u, ry, 350 * u, 50 * u}, a.label, TextStyle(22 * u));
        // Both the action and the device must match, so only the button being remapped turns into
        // "...".
        const bool waitingKey = remapAction_ == a.name && remapDevice_ == ControlMap::kKeyboard;
        if (Press({x + 420 * u, ry, 200 * u, 50 * u}, waitingKey ? "..." : Shown(map.Key(a.name)),
                  waitingKey ? kGreen : kBlue, 20 * u)) {
            PlayClick();
            BeginRemap(a.name, ControlMap::kKeyboard);
        }
        // An empty pad name marks an action without a gamepad button of its own; it gets a plain
        // label, so no remap can start there.
        if (*a.pad) {
            const bool waitingPad = remapAction_ == a.name && remapDevice_ == ControlMap::kGamepad;
            if (Press({x + 640 * u, ry, 200 * u, 50 * u}, waitingPad ? "..." : Shown(map.Pad(a.name)),
                      waitingPad ? kGreen : kBlue, 20 * u)) {
                PlayClick();
                BeginRemap(a.name, ControlMap::kGamepad);
            }
        } else {
            // n counts through the whole list, not the page, so this text depends on the first
            // four actions keeping their places.
            Gui::Label({x + 640 * u, ry, 200 * u, 50 * u}, n < 4 ? "left stick" : "right stick",
                       TextStyle(18 * u, TextAnchor::MiddleCenter, kSoft));
        }
    }
    // The page turns and the reset share the CLOSE button's row.
    const float by = y + (kCloseRow - kPageTop) * u;
    Gui::Label({x + 40 * u, by - 34 * u, 310 * u, 30 * u},
               "page " + std::to_string(controlsPage_ + 1) + " of " + std::to_string(pages),
               TextStyle(18 * u, TextAnchor::MiddleCenter, kSoft));
    if (Press({x + 40 * u, by, 150 * u, 72 * u}, "<", kDark, 28 * u)) {
        PlayClick();
        // Adding pages first keeps the remainder from going negative: from page 0 of 3, (0 + 3 -
        // 1) % 3 is 2, the last page. The remap is dropped because its row goes out of sight.
        controlsPage_ = (controlsPage_ + pages - 1) % pages;
        remapAction_.clear();
    }
    if (Press({x + 200 * u, by, 150 * u, 72 * u}, ">", kDark, 28 * u)) {
        PlayClick();
        controlsPage_ = (controlsPage_ + 1) % pages;
        remapAction_.clear();
    }
    if (Press({x + 620 * u, by, 300 * u, 72 * u}, "RESET CONTROLS", kRed, 22 * u)) {
        PlayClick();
        // Takes effect at once, without a confirmation. A pending remap is dropped too, so the
        // next key does not change a control just reset.
        s.ResetControls();
        remapAction_.clear();
        Say("Every control is back to its default.");
    }
}

void SettingsWindow::BatteryPage(Settings& s, float x, float y, float u) {
    Gui::Label({x + 60 * u, y, 840 * u, 40 * u}, "Frames a second at most (fewer saves the battery)",
               TextStyle(22 * u));
    // Paired by index with the names below; 0 is the value for no limit.
    const int caps[] = {30, 60, 0};
    const char* names[] = {"30", "60", "UNLIMITED"};
    for (int i = 0; i < 3; ++i) {
        const Rect r{x + 60 * u + i * 290 * u, y + 56 * u, 260 * u, 64 * u};
        if (Press(r, names[i], s.frameCap() == caps[i] ? kGreen : kDark, 24 * u)) {
            PlayClick();
            s.SetFrameCap(caps[i]);
        }
    }
    Gui::Label({x + 60 * u, y + 150 * u, 360 * u, 64 * u}, "Birds and ripples", TextStyle(22 * u));
    // The setting says what is reduced while the button says what is seen, so true reads "HIDDEN".
    // The value is read before the press, so the text changes in the next pass.
    const bool reduced = s.reducedEffects();
    if (Press({x + 440 * u, y + 150 * u, 340 * u, 64 * u}, reduced ? "HIDDEN" : "SHOWN",
              reduced ? kDark : kGreen, 22 * u)) {
        PlayClick();
        s.SetReducedEffects(!reduced);
    }
}

}  // namespace wh
