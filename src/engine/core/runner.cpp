// The headless runner and what it reads: the command line, the input script
// it feeds frame by frame, and the run itself with its closing dump.
#include "engine/core/runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "common/log.h"
#include "engine/core/quoted.h"
#include "engine/core/scene_loader.h"
#include "engine/core/state_dump.h"

namespace wh {

namespace {

// A headless frame advances by exactly --dt. More than a second would owe the
// physics more steps than a frame takes (64 of 0.02 s), so it is refused
// rather than run as something else.
constexpr double kMaxFrameTime = 1.0;

// An input script may hold at most this much: a recording of an hour of the
// bot's play is well below it, /dev/zero never gets past it.
constexpr size_t kMaxInputScriptBytes = 64u << 20;

// Input scripts place touches and the mouse in screen pixels; a little off
// the screen is fine, anything past this is no position on any screen.
constexpr double kMaxScreenCoordinate = 100000;

// A script's value as an error shows it: a number, string or flag as
// written; an array or object by its kind only, since it may be nested
// deeper than a writer of its text could follow (or be any length).
std::string ValueText(const Json& v) {
    return v.is_structured() ? std::string("an ") + v.type_name() : v.dump();
}

// A command-line value as an error shows it (see quoted.h).
std::string Echo(std::string_view v) {
    return Quoted(v, '\'');
}

// A whole number written in decimal digits (a leading '-' where `lo` is
// below 0), from `lo` to `hi`: no sign '+', no spaces, no exponent, no hex.
template <typename T>
bool WholeNumber(const std::string& v, T lo, T hi, T& out) {
    if (v.empty() || v.size() > 40) return false;
    T n{};
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, 10);
    if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

bool CheckFrameTime(double dt, std::string& error) {
    if (!std::isfinite(dt) || dt <= 0 || dt > kMaxFrameTime) {
        error = Str("--dt takes seconds, more than 0 and at most ", kMaxFrameTime, " (got ", dt, ")");
        return false;
    }
    return true;
}

// The progress line of a finished frame, written whole with one call so a
// reader never sees half a number; a failed write changes nothing in the run.
void ReportFrame(int fd, int64_t frame) {
    const std::string line = std::to_string(frame) + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
}

}  // namespace

std::string UsageText() {
    return R"(Usage: wildhood [options]

Windowed (default): opens the game window.
  --scene N|NAME     start in this scene of content/scenes.json (default: the first)
  --frames K         quit after K frames
  --screenshot FILE  write a PNG of the last frame
  --width W --height H   window size (default 1280x720)
  --store PATH       progress store file (default $XDG_DATA_HOME/wildhood/progress.db)
  --seed S           seed of the run's random numbers (default 1)
  --content DIR      content folder (default: the build's content/)
  --input FILE       replay an input script in the window, frame by frame at --dt
  Without a display the window is drawn off-screen, and only with --screenshot.

Headless: runs frames without a window.
  --headless --scene N|NAME --frames K [--dt S] [--seed S] [--store PATH]
             [--input FILE] [--dump FILE]
  --dt S             every frame advances by exactly S seconds, 0 < S <= 1
                     (default 0.02)
  --input FILE       input script (JSON): touches, keys and UI presses by frame
  --dump FILE        write every object and component field as JSON at the end
  --progress-fd N    after each finished frame (its progress committed), write
                     the frame's number and a newline to file descriptor N

The bot (headless or windowed): plays the game through the same sticks, keys
and buttons as a player, seeded by --seed; in a window at the fixed --dt.
  --bot              the bot plays (not with --input)
  --record FILE      with --bot: write the input it played as an input script,
                     which --input replays to the same --dump

  --help             this text
)";
}

std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    auto need = [&](size_t& i, const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // A real number in decimal (an exponent is fine; hex, "inf" and "nan"
    // are not).
    auto number = [&](const std::string& opt, const std::string& v, double& out) {
        char* end = nullptr;
        const bool decimal = !v.empty() && v.find_first_not_of("0123456789+-.eE") == std::string::npos;
        out = decimal ? std::strtod(v.c_str(), &end) : 0;
        if (!decimal || *end != '\0' || !std::isfinite(out)) {
            error = opt + ": " + Echo(v) + " is not a number";
            return false;
        }
        return true;
    };
    // A whole decimal number from lo to hi; `what` ends the error.
    auto whole = [&](const std::string& opt, const std::string& v, auto lo, auto hi, auto& out,
                     const std::string& what) {
        if (WholeNumber(v, lo, hi, out)) return true;
        error = opt + " takes " + what + " (got " + Echo(v) + ")";
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        double d = 0;
        const std::string* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!(v = need(i, a))) return std::nullopt;
            if (v->empty()) {
                error = "--scene takes a scene's number or name (got an empty value)";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--frames") {
            if (!(v = need(i, a)) ||
                !whole(a, *v, 0, std::numeric_limits<int>::max(), o.frames,
                       Str("a whole number of frames from 0 to ", std::numeric_limits<int>::max())))
                return std::nullopt;
        } else if (a == "--dt") {
            if (!(v = need(i, a)) || !number(a, *v, d) || !CheckFrameTime(d, error)) return std::nullopt;
            o.dt = static_cast<float>(d);
        } else if (a == "--seed") {
            if (!(v = need(i, a)) ||
                !whole(a, *v, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed,
                       Str("a whole number from 0 to ", std::numeric_limits<uint64_t>::max())))
                return std::nullopt;
        } else if (a == "--width" || a == "--height") {
            if (!(v = need(i, a)) ||
                !whole(a, *v, 64, 16384, a == "--width" ? o.width : o.height, "pixels from 64 to 16384"))
                return std::nullopt;
        } else if (a == "--store") {
            if (!(v = need(i, a))) return std::nullopt;
            o.storePath = *v;
        } else if (a == "--input") {
            if (!(v = need(i, a))) return std::nullopt;
            o.inputPath = *v;
        } else if (a == "--dump") {
            if (!(v = need(i, a))) return std::nullopt;
            o.dumpPath = *v;
        } else if (a == "--progress-fd") {
            if (!(v = need(i, a)) ||
                !whole(a, *v, 0, 1000000, o.progressFd, "an open file descriptor's number"))
                return std::nullopt;
            // Checked now: a descriptor that is not open for writing would
            // make every progress line fail unseen.
            const int flags = ::fcntl(o.progressFd, F_GETFL);
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
                error = Str("--progress-fd takes an open file descriptor's number (", o.progressFd,
                            flags < 0 ? " is not open)" : " is open for reading only)");
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!(v = need(i, a))) return std::nullopt;
            o.screenshotPath = *v;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--record") {
            if (!(v = need(i, a))) return std::nullopt;
            o.recordPath = *v;
        } else if (a == "--content") {
            if (!(v = need(i, a))) return std::nullopt;
            o.contentDir = *v;
        } else {
            error = "unknown option " + Echo(a) + " (try --help)";
            return std::nullopt;
        }
    }
    if (o.bot && !o.inputPath.empty()) {
        error = "--bot plays by itself; leave out --input (replay a --record file with --input alone)";
        return std::nullopt;
    }
    if (!o.recordPath.empty() && !o.bot) {
        error = "--record writes what the bot played; it needs --bot";
        return std::nullopt;
    }
    if (o.headless && !o.help) {
        if (o.frames < 0) {
            error = "--headless needs --frames K";
            return std::nullopt;
        }
        if (!o.screenshotPath.empty()) {
            error =
                "--screenshot needs a window; leave out --headless (without a display it draws off-screen)";
            return std::nullopt;
        }
    }
    return o;
}

static bool ParsePhase(const std::string& s, TouchPhase& p) {
    if (s == "began")
        p = TouchPhase::Began;
    else if (s == "moved")
        p = TouchPhase::Moved;
    else if (s == "stationary")
        p = TouchPhase::Stationary;
    else if (s == "ended")
        p = TouchPhase::Ended;
    else if (s == "cancelled" || s == "canceled")
        p = TouchPhase::Canceled;
    else
        return false;
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!ReadTextFile(path, text, &why, kMaxInputScriptBytes)) {
        error = "cannot read the input script " + path + " (" + why + ")";
        return false;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": bad JSON";
        return false;
    }
    if (!Parse(j, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool InputScript::Parse(const Json& j, std::string& error) {
    try {
        return ParseEvents(j, error);
    } catch (const Json::exception& e) {
        events_.clear();
        error = std::string("bad value: ") + e.what();
        return false;
    }
}

bool InputScript::ParseEvents(const Json& j, std::string& error) {
    events_.clear();
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        error = "an input script is {\"events\": [...]}";
        return false;
    }
    int n = 0;
    std::string where;
    // A number of the script, checked against its range before it is used:
    // a coordinate of 1e300 (or one that reads as infinity) would reach the
    // sticks and the player's transform as a non-finite value.
    auto number = [&](const Json& v, const std::string& field, double lo, double hi, const char* what,
                      float& out) {
        if (!v.is_number()) {
            error = Str(where, ": ", field, ": expected a number, got ", ValueText(v));
            return false;
        }
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            error = Str(where, ": ", field, ": ", d, " is out of range (", what, " is from ", lo, " to ", hi,
                        ")");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    };
    auto integer = [&](const Json& obj, const char* key, const std::string& field, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;  // keeps the default
        // (An unsigned value past the signed range reads as negative here.)
        if (!it->is_number_integer() || it->get<int64_t>() < -1000000 || it->get<int64_t>() > 1000000) {
            error = Str(where, ": ", field, ": ", ValueText(*it),
                        " is not a whole number from -1000000 to 1000000");
            return false;
        }
        out = static_cast<int>(it->get<int64_t>());
        return true;
    };
    auto position = [&](const Json& x, const Json& y, const std::string& field, Vec2& out) {
        return number(x, field + ".x", -kMaxScreenCoordinate, kMaxScreenCoordinate, "a screen position",
                      out.x) &&
               number(y, field + ".y", -kMaxScreenCoordinate, kMaxScreenCoordinate, "a screen position",
                      out.y);
    };
    auto pair = [&](const Json& a, const std::string& field, Vec2& out, bool stick) {
        if (!a.is_array() || a.size() != 2) {
            error = Str(where, ": ", field, ": expected [x, y]");
            return false;
        }
        if (!stick) return position(a[0], a[1], field, out);
        return number(a[0], field + "[0]", -1, 1, "a stick axis", out.x) &&
               number(a[1], field + "[1]", -1, 1, "a stick axis", out.y);
    };
    for (const Json& e : j["events"]) {
        where = "event " + std::to_string(n++);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
            e["frame"].get<int64_t>() < 1) {
            error = where + ": needs \"frame\" (1 or more)";
            return false;
        }
        Event ev;
        ev.frame = e["frame"].get<int64_t>();
        if (e.contains("touch")) {
            const Json& t = e["touch"];
            ev.kind = Event::TouchEv;
            if (!t.is_object() || !t.contains("x") || !t.contains("y")) {
                error = where + ": a touch needs x and y";
                return false;
            }
            if (!position(t["x"], t["y"], "touch", ev.pos) || !integer(t, "id", "touch.id", ev.id))
                return false;
            if (!ParsePhase(t.value("phase", std::string("began")), ev.phase)) {
                error = where + ": phase is began, moved, stationary, ended or cancelled";
                return false;
            }
        } else if (e.contains("keyDown") && e["keyDown"].is_string()) {
            ev.kind = Event::KeyDown;
            ev.text = e["keyDown"].get<std::string>();
        } else if (e.contains("keyUp") && e["keyUp"].is_string()) {
            ev.kind = Event::KeyUp;
            ev.text = e["keyUp"].get<std::string>();
        } else if (e.contains("press") && e["press"].is_string()) {
            ev.kind = Event::Press;
            ev.text = e["press"].get<std::string>();
        } else if (e.contains("release") && e["release"].is_string()) {
            ev.kind = Event::Release;
            ev.text = e["release"].get<std::string>();
        } else if (e.contains("gamepad") && e["gamepad"].is_object()) {
            ev.kind = Event::Gamepad;
            const Json& g = e["gamepad"];
            if ((g.contains("left") && !pair(g["left"], "gamepad.left", ev.pos, true)) ||
                (g.contains("right") && !pair(g["right"], "gamepad.right", ev.pos2, true)))
                return false;
        } else if (e.contains("mouse") && e["mouse"].is_object()) {
            ev.kind = Event::Mouse;
            const Json& m = e["mouse"];
            if (!m.contains("position")) {
                error = where + ": mouse needs \"position\": [x, y]";
                return false;
            }
            if (!pair(m["position"], "mouse.position", ev.pos, false)) return false;
            ev.down = m.value("down", false);
            ev.id = -1;
            if (!integer(m, "button", "mouse.button", ev.id)) return false;
        } else {
            error = where + ": expected touch, keyDown, keyUp, press, release, gamepad or mouse";
            return false;
        }
        last_ = std::max(last_, ev.frame);
        events_.push_back(std::move(ev));
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::Feed(int64_t frame, InputState& in) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const Event& e, int64_t f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        switch (it->kind) {
            case Event::TouchEv:
                in.TouchEvent(it->id, it->pos, it->phase);
                break;
            case Event::KeyDown:
                in.KeyEvent(it->text, true);
                break;
            case Event::KeyUp:
                in.KeyEvent(it->text, false);
                break;
            case Event::Press:
                in.QueueButton(it->text, true);
                break;
            case Event::Release:
                in.QueueButton(it->text, false);
                break;
            case Event::Gamepad:
                in.SetGamepad(it->pos, it->pos2);
                break;
            case Event::Mouse:
                in.MouseMove(it->pos);
                if (it->id >= 0) in.MouseButton(it->id, it->down);
                break;
        }
    }
}

bool InputFeed::Feed(Engine& engine, int64_t frame) {
    script_.Feed(frame, engine.input());
    if (!source_) return true;
    Json played = source_(engine);
    if (played.is_null()) return true;
    if (played.is_object() && played.contains("events") && played["events"].is_array())
        for (Json& e : played["events"])
            if (e.is_object()) e["frame"] = frame;
    InputScript now;
    std::string err;
    if (!now.Parse(played, err)) {
        std::fprintf(stderr, "wildhood: the bot's input of frame %lld: %s\n", static_cast<long long>(frame),
                     err.c_str());
        return false;
    }
    now.Feed(frame, engine.input());
    if (record_)
        for (Json& e : played["events"]) recorded_.push_back(std::move(e));
    return true;
}

bool InputFeed::WriteRecord(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    // One event a line, as hand-written scripts are laid out.
    out << "{ \"events\": [";
    for (size_t i = 0; i < recorded_.size(); ++i) out << (i ? ",\n  " : "\n  ") << recorded_[i].dump();
    out << "\n] }\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "wildhood: cannot write the recording %s\n", path.c_str());
        return false;
    }
    return true;
}

EngineConfig EngineConfigOf(const RunOptions& o, bool headless) {
    EngineConfig cfg;
    cfg.headless = headless;
    cfg.fixedDelta = headless;  // headless frames advance by exactly o.dt, never capped
    cfg.audioDevice = !headless;
    cfg.seed = o.seed;
    cfg.storePath = o.storePath;
    cfg.contentDir = o.contentDir;
    cfg.width = o.width;
    cfg.height = o.height;
    if (!headless) cfg.screenshotPath = o.screenshotPath;
    return cfg;
}

bool LoadInputScriptOf(const RunOptions& o, InputScript& script) {
    if (o.inputPath.empty()) return true;
    std::string err;
    if (script.Load(o.inputPath, err)) return true;
    std::fprintf(stderr, "wildhood: %s\n", err.c_str());
    return false;
}

bool StartFirstScene(Engine& engine, const RunOptions& o, bool firstIfUnknown) {
    std::string err;
    if (!engine.LoadSceneList(&err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return false;
    }
    const SceneEntry* first = engine.sceneList().empty() ? nullptr : &engine.sceneList()[0];
    const SceneEntry* entry = o.scene.empty() ? first : engine.FindScene(o.scene);
    if (!entry && firstIfUnknown && first) {
        Log::Warn(Str("no scene ", Echo(o.scene), " in the scene list; starting the first scene"));
        entry = first;
    }
    if (!entry) {
        std::fprintf(stderr, "wildhood: no scene %s in the scene list\n", Echo(o.scene).c_str());
        return false;
    }
    std::vector<std::string> errors;
    if (!engine.LoadSceneNow(entry->number, &errors)) {
        std::fprintf(stderr, "wildhood: scene '%s' did not load (%zu errors)\n", entry->name.c_str(),
                     errors.size());
        return false;
    }
    return true;
}

int RunHeadless(const RunOptions& o, InputSource source) {
    if (std::string err; !CheckFrameTime(o.dt, err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return 2;
    }
    InputScript script;
    if (!LoadInputScriptOf(o, script)) return 1;
    Engine engine(EngineConfigOf(o, true));
    if (!StartFirstScene(engine, o)) return 1;
    InputFeed feed(script, std::move(source), !o.recordPath.empty());
    for (int f = 0; f < o.frames && !engine.quitRequested(); ++f) {
        if (!feed.Feed(engine, engine.clock().frameCount() + 1)) return 1;
        engine.Frame(o.dt);
        if (o.progressFd >= 0) ReportFrame(o.progressFd, engine.clock().frameCount());
    }
    if (!o.recordPath.empty() && !feed.WriteRecord(o.recordPath)) return 1;
    if (!o.dumpPath.empty()) {
        std::ofstream out(o.dumpPath, std::ios::binary);
        if (!out) {
            std::fprintf(stderr, "wildhood: cannot write the dump %s\n", o.dumpPath.c_str());
            return 1;
        }
        if (engine.scene()) out << DumpSceneText(*engine.scene());
        if (!out) {
            std::fprintf(stderr, "wildhood: cannot write the dump %s\n", o.dumpPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace wh
