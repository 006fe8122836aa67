// Input scripts: reading one from its JSON file (every number checked
// against its range before it reaches the input state) and feeding its
// events frame by frame; InputFeed adds what a source such as the bot plays
// while the game runs, and keeps it for a recording when asked.
#include "engine/core/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "common/log.h"
#include "engine/core/scene_loader.h"

namespace wh {

namespace {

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

bool ParsePhase(const std::string& s, TouchPhase& p) {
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

}  // namespace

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

}  // namespace wh
