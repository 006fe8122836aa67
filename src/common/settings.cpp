// The player's settings as the game reads them: the difficulty presets and
// the setters, which keep every value in its range. Loading and saving are
// the engine's (engine/store/settings_module.cpp).
#include "common/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace wh {

namespace {

// A NaN or infinity yields the fallback, for which SetSound passes the current level, so bad input
// leaves that level alone. The test comes first because std::clamp would let NaN through.
float Volume(float v, float fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}

// Unlike Volume, a non-finite factor becomes the neutral 1, not the current value. 5 becomes 2 and
// 0 becomes 0.25.
float Factor(float v) {
    return std::isfinite(v) ? std::clamp(v, Assists::kMinFactor, Assists::kMaxFactor) : 1.0f;
}

}  // namespace

// SetAssists recognises a preset by exact equality after clamping, so preset factors must lie
// within kMinFactor..kMaxFactor or they would never match.
Assists PresetAssists(Difficulty d) {
    switch (d) {
        case Difficulty::Gentle:
            return {0.5f, 0.5f, 0.5f, DeathCost::WakeInDen};
        case Difficulty::Wild:
            return {1.5f, 1.5f, 1.5f, DeathCost::DeathWindow};
        case Difficulty::Normal:
        case Difficulty::Custom:
            break;
    }
    return {};
}

const char* DifficultyName(Difficulty d) {
    switch (d) {
        case Difficulty::Gentle:
            return "Gentle";
        case Difficulty::Normal:
            return "Normal";
        case Difficulty::Wild:
            return "Wild";
        case Difficulty::Custom:
            return "Custom";
    }
    // Reached only by a value outside the enumerators.
    return "Normal";
}

// On failure `out` keeps its old value.
bool ParseDifficulty(std::string_view name, Difficulty& out) {
    for (Difficulty d : {Difficulty::Gentle, Difficulty::Normal, Difficulty::Wild, Difficulty::Custom}) {
        std::string_view n = DifficultyName(d);
        // Equal sizes are checked first, since std::equal reads as many characters of `name` as
        // `n` has.
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            out = d;
            return true;
        }
    }
    return false;
}

void Settings::SetSound(const SoundSettings& s) {
    SoundSettings v{Volume(s.master, sound_.master), Volume(s.music, sound_.music),
                    Volume(s.effects, sound_.effects), Volume(s.ambience, sound_.ambience), s.mute};
    // Compared after clamping: a master of 1.5 when it is already 1 changes nothing and leaves the
    // revision as it was.
    if (v == sound_) return;
    sound_ = v;
    Changed();
}

void Settings::SetDifficulty(Difficulty d) {
    const Assists a = d == Difficulty::Custom ? assists_ : PresetAssists(d);
    if (d == difficulty_ && a == assists_) return;
    difficulty_ = d;
    assists_ = a;
    Changed();
}

void Settings::SetAssists(const Assists& in) {
    Assists a{Factor(in.drain), Factor(in.enemies), Factor(in.bite),
              in.death == DeathCost::WakeInDen ? DeathCost::WakeInDen : DeathCost::DeathWindow};
    Difficulty d = Difficulty::Custom;
    // Factors of 0.5 with WakeInDen give Gentle; the same factors with DeathWindow match no preset
    // and stay Custom.
    for (Difficulty p : {Difficulty::Gentle, Difficulty::Normal, Difficulty::Wild})
        if (PresetAssists(p) == a) d = p;
    if (a == assists_ && d == difficulty_) return;
    assists_ = a;
    difficulty_ = d;
    Changed();
}

void Settings::SetFrameCap(int fps) {
    // Other rates are not rounded: 45 removes the cap.
    const int v = fps == 30 || fps == 60 ? fps : 0;
    if (v == frameCap_) return;
    frameCap_ = v;
    Changed();
}

void Settings::SetReducedEffects(bool on) {
    if (on == reducedEffects_) return;
    reducedEffects_ = on;
    Changed();
}

std::string Settings::BindControl(std::string_view action, ControlMap::Device device,
                                  const std::string& key) {
    // Copied before Bind, so that binding the same key again does not count as a change.
    const std::string before = controls_.Binding(action, device);
    std::string why = controls_.Bind(action, device, key);
    if (why.empty() && controls_.Binding(action, device) != before) Changed();
    return why;
}

void Settings::ResetControls() {
    if (controls_.IsDefault()) return;
    controls_.Reset();
    Changed();
}

// Bumps the revision even if everything was already at its default.
void Settings::ResetAll() {
    sound_ = {};
    difficulty_ = Difficulty::Normal;
    assists_ = {};
    frameCap_ = defaultFrameCap_;
    reducedEffects_ = false;
    controls_.Reset();
    Changed();
}

}  // namespace wh
