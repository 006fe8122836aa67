// The engine module of the player's settings: reads them from their file at
// the start (each value checked, a missing or damaged one back to its default
// with one log line), applies every change at once (the mixer's volumes, the
// walking and camera keys; the frame cap and the game's own readers ask
// Settings::Of), and writes the settings at the end of the frame that changed
// them.
#include <cctype>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/store.h"
#include "engine/core/engine_module.h"
#include "engine/store/settings_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace wh {

namespace {

#ifdef __EMSCRIPTEN__
// The settings file lies in the browser's /save beside the progress store:
// it is written back to IndexedDB the way the store's commits are (the same
// queue, so writes never overlap).
void KeepSettingsInBrowser() {
    EM_ASM({
        var s = Module.whSave || (Module.whSave = {busy : false, again : false, synced : 0});
        function run() {
            s.busy = true;
            FS.syncfs(
                false, function(err) {
                    if (err) console.error("wildhood: saving the settings in the browser failed: " + err);
                    s.busy = false;
                    if (s.again) {
                        s.again = false;
                        run();
                    }
                });
        }
        if (s.busy)
            s.again = true;
        else
            run();
    });
}

// A phone's browser: a touch screen as the main pointer.
bool OnPhone() {
    return EM_ASM_INT({
               return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
           }) != 0;
}
#endif

// Numbers are written and read in the C locale's form ("0.8"), whatever the
// machine's language.
std::string Number(float v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

const char* DeathName(DeathCost d) {
    return d == DeathCost::WakeInDen ? "Den" : "Window";
}

}  // namespace

// The settings with their reading and writing.
class StoredSettings : public Settings {
  public:
    explicit StoredSettings(int defaultFrameCap) {
        defaultFrameCap_ = defaultFrameCap;
        frameCap_ = defaultFrameCap;
    }

    // Every setting by its stored name, as text.
    std::map<std::string, std::string> Table() const {
        std::map<std::string, std::string> t = controls_.Table();
        t["sound.master"] = Number(sound_.master);
        t["sound.music"] = Number(sound_.music);
        t["sound.effects"] = Number(sound_.effects);
        t["sound.ambience"] = Number(sound_.ambience);
        t["sound.mute"] = sound_.mute ? "1" : "0";
        t["difficulty"] = DifficultyName(difficulty_);
        t["assist.drain"] = Number(assists_.drain);
        t["assist.enemies"] = Number(assists_.enemies);
        t["assist.bite"] = Number(assists_.bite);
        t["assist.death"] = DeathName(assists_.death);
        t["frameCap"] = std::to_string(frameCap_);
        t["effects"] = reducedEffects_ ? "reduced" : "full";
        return t;
    }

    void Load(const SettingsStore& file) {
        const bool expectAll = file.hadSettings();
        // A missing name: quiet in a first run's empty file, one line when the
        // file holds other settings (a damaged or older file).
        auto get = [&](const char* name, std::string& v, const std::string& def) {
            if (file.Get(name, v)) return true;
            if (expectAll)
                Log::Warn(Str("settings: no \"", name, "\" is stored; it takes its default (", def, ")"));
            return false;
        };
        auto bad = [](const char* name, const std::string& v, const char* want, const std::string& def) {
            Log::Warn(Str("settings: \"", name, "\" holds \"", v, "\", not ", want,
                          "; it is back to its default (", def, ")"));
        };
        auto volume = [&](const char* name, float& out) {
            std::string v;
            float f = 0;
            if (!get(name, v, Number(out))) return;
            if (ParseFloat(v, f) && f >= 0 && f <= 1)
                out = f;
            else
                bad(name, v, "a volume from 0 to 1", Number(out));
        };
        volume("sound.master", sound_.master);
        volume("sound.music", sound_.music);
        volume("sound.effects", sound_.effects);
        volume("sound.ambience", sound_.ambience);
        if (std::string v; get("sound.mute", v, "0")) {
            if (v == "0" || v == "1")
                sound_.mute = v == "1";
            else
                bad("sound.mute", v, "0 or 1", "0");
        }
        if (std::string v; get("difficulty", v, "Normal")) {
            Difficulty d;
            if (ParseDifficulty(v, d))
                difficulty_ = d;
            else
                bad("difficulty", v, "Gentle, Normal, Wild or Custom", "Normal");
        }
        // A preset's assists are the preset's; only Custom keeps its own.
        if (difficulty_ == Difficulty::Custom) {
            auto factor = [&](const char* name, float& out) {
                std::string v;
                float f = 0;
                if (!get(name, v, "1")) return;
                if (ParseFloat(v, f) && f >= Assists::kMinFactor && f <= Assists::kMaxFactor)
                    out = f;
                else
                    bad(name, v, "a factor from 0.25 to 2", "1");
            };
            factor("assist.drain", assists_.drain);
            factor("assist.enemies", assists_.enemies);
            factor("assist.bite", assists_.bite);
            if (std::string v; get("assist.death", v, "Window")) {
                if (v == "Window" || v == "Den")
                    assists_.death = v == "Den" ? DeathCost::WakeInDen : DeathCost::DeathWindow;
                else
                    bad("assist.death", v, "Window or Den", "Window");
            }
        } else {
            assists_ = PresetAssists(difficulty_);
        }
        if (std::string v; get("frameCap", v, std::to_string(defaultFrameCap_))) {
            if (v == "0" || v == "30" || v == "60")
                frameCap_ = std::stoi(v);
            else
                bad("frameCap", v, "0, 30 or 60", std::to_string(defaultFrameCap_));
        }
        if (std::string v; get("effects", v, "full")) {
            if (v == "full" || v == "reduced")
                reducedEffects_ = v == "reduced";
            else
                bad("effects", v, "full or reduced", "full");
        }
        std::map<std::string, std::string> controls;
        for (const ControlAction& a : ControlMap::Actions())
            for (const char* kind : {"key.", "pad."}) {
                const std::string name = kind + std::string(a.name);
                if (kind[0] == 'p' && !*a.pad) continue;
                std::string v;
                if (file.Get(name, v))
                    controls[name] = v;
                else if (expectAll)
                    Log::Warn(Str("settings: no \"", name, "\" is stored; it takes its default (",
                                  kind[0] == 'k' ? a.key : a.pad, ")"));
            }
        for (const std::string& p : controls_.Load(controls))
            Log::Warn(Str("settings: ", p, "; it is back to its default"));
    }
};

class SettingsModule : public EngineModule {
  public:
    void OnEngineStart(Engine& engine) override {
        int defaultCap = 0;
#ifdef __EMSCRIPTEN__
        if (OnPhone()) defaultCap = 30;  // a phone's battery over a smoother picture
#endif
        settings_ = std::make_unique<StoredSettings>(defaultCap);
        const ProgressStore* progress = ProgressStore::Of(engine);
        file_ = std::make_unique<SettingsStore>(
            SettingsStore::PathBeside(progress ? progress->path() : ":memory:"));
        settings_->Load(*file_);
        if (const std::string& d = engine.config().difficulty; !d.empty()) {
            Difficulty preset;
            if (ParseDifficulty(d, preset))
                settings_->SetDifficulty(preset);
            else
                Log::Warn(Str("settings: no difficulty \"", d, "\"; the stored one stays"));
        }
        saved_ = engine.config().difficulty.empty() ? settings_->revision() : -1;
        Apply(engine);
    }

    void OnEngineStop(Engine&) override {
        Save();
        settings_.reset();
        file_.reset();
    }

    // First in the frame, so every later phase sees the settings as they are.
    void Input(Engine& engine) override {
        if (settings_ && settings_->revision() != applied_) Apply(engine);
    }

    // The settings window changes them in the GUI pass: the mixer has them
    // before the frame is over.
    void EndGui(Engine& engine) override {
        if (settings_ && settings_->revision() != applied_) Apply(engine);
    }

    void EndFrame(Engine& engine) override {
        if (!settings_) return;
        if (settings_->revision() != applied_) Apply(engine);
        const double now = engine.clock().realtime();
        if (settings_->revision() != saved_ && now >= nextTry_) nextTry_ = Save() ? 0 : now + 1.0;
    }

    Settings* settings() const {
        return settings_.get();
    }

  private:
    void Apply(Engine& engine) {
        const SoundSettings& s = settings_->sound();
        Audio::SetMix(engine, {s.master, s.effects, s.music, s.ambience, s.mute});
        const ControlMap& c = settings_->controls();
        engine.input().SetMoveKeys(
            {c.Key("MoveForward"), c.Key("MoveBack"), c.Key("MoveLeft"), c.Key("MoveRight")});
        engine.input().SetLookKeys(
            {c.Key("LookUp"), c.Key("LookDown"), c.Key("TurnLeft"), c.Key("TurnRight")});
        applied_ = settings_->revision();
    }

    bool Save() {
        if (!settings_ || !file_ || settings_->revision() == saved_) return true;
        if (!file_->Write(settings_->Table())) return false;
        saved_ = settings_->revision();
#ifdef __EMSCRIPTEN__
        if (!file_->inMemory()) KeepSettingsInBrowser();
#endif
        return true;
    }

    std::unique_ptr<StoredSettings> settings_;
    std::unique_ptr<SettingsStore> file_;
    int applied_ = -1, saved_ = -1;
    double nextTry_ = 0;
};

// After the store (500), whose file the settings lie beside.
WH_ENGINE_MODULE(SettingsModule, 510);

Settings* Settings::Of(Engine& engine) {
    auto* m = engine.module<SettingsModule>();
    return m ? m->settings() : nullptr;
}

}  // namespace wh
