// The player's settings: sound, difficulty and its assists, the frame cap,
// the effects and the controls. They belong to the player, not to a saved game: they are kept
// in a file of their own beside the progress store, so a new game, a reset of
// progress or a save set aside never changes them. Every change applies at
// once (the engine reads them each frame) and is written at the end of the
// frame it was made in.
//
//   Settings* s = Settings::Of(engine());          // nullptr without the engine's store
//   water -= 0.001f * s->assists().drain * dt;
//   s->SetDifficulty(Difficulty::Gentle);          // the assists follow the preset
//
// Each setting's default is the game as it plays without settings. Reading
// back is unknown-safe: a missing or damaged setting takes its default, with
// one log line for it (see engine/store/settings_store.h for the file).
#pragma once

#include <string>
#include <string_view>

#include "common/control_map.h"

namespace wh {

class Engine;

enum class Difficulty { Gentle, Normal, Wild, Custom };

// What dying costs.
enum class DeathCost {
    DeathWindow,  // the death window: back to the menu, the game lost
    WakeInDen,    // the animal wakes in its den with half its needs
};

// The separate assists of a difficulty: factors on today's numbers.
struct Assists {
    float drain = 1;    // how fast water and food drain
    float enemies = 1;  // how many enemies each spawner keeps
    float bite = 1;     // how hard enemies bite the player's animal
    DeathCost death = DeathCost::DeathWindow;
    bool operator==(const Assists&) const = default;

    // The factors' range in the settings window and the store.
    static constexpr float kMinFactor = 0.25f, kMaxFactor = 2.0f;
};

// The assists of a preset (Custom reads as Normal's).
Assists PresetAssists(Difficulty d);
const char* DifficultyName(Difficulty d);
// By name, as DifficultyName writes it (any case); false for another word.
bool ParseDifficulty(std::string_view name, Difficulty& out);

struct SoundSettings {
    float master = 1, music = 1, effects = 1, ambience = 1;  // 0..1
    bool mute = false;
    bool operator==(const SoundSettings&) const = default;
};

class Settings {
  public:
    // The settings of an engine; nullptr when it runs without a store.
    static Settings* Of(Engine& engine);

    const SoundSettings& sound() const { return sound_; }
    void SetSound(const SoundSettings& s);

    Difficulty difficulty() const { return difficulty_; }
    // A preset sets its assists; Custom keeps the assists as they are.
    void SetDifficulty(Difficulty d);
    const Assists& assists() const { return assists_; }
    // Assists changed one by one make the difficulty Custom (unless they
    // equal a preset's, which is then named).
    void SetAssists(const Assists& a);

    // Frames a second at most: 0 (no cap), 30 or 60. The default is no cap,
    // and 30 in a phone's browser.
    int frameCap() const { return frameCap_; }
    void SetFrameCap(int fps);

    // Reduced effects: the flocks of birds and the lake's ripples stay
    // hidden (ReducedEffects), a lighter load for a phone's battery. Off by default.
    bool reducedEffects() const { return reducedEffects_; }
    void SetReducedEffects(bool on);

    const ControlMap& controls() const { return controls_; }
    // Returns empty when bound, else why it was refused.
    std::string BindControl(std::string_view action, ControlMap::Device device, const std::string& key);
    void ResetControls();

    // Every setting back to its default.
    void ResetAll();

    // Bumped by every change: whoever applies settings compares it.
    int revision() const { return revision_; }

  protected:
    void Changed() { ++revision_; }

    SoundSettings sound_;
    Difficulty difficulty_ = Difficulty::Normal;
    Assists assists_;
    int frameCap_ = 0;
    int defaultFrameCap_ = 0;
    bool reducedEffects_ = false;
    ControlMap controls_;
    int revision_ = 0;
};

}  // namespace wh
