// Input scripts (a JSON list of touches, keys, UI presses, gamepad and
// mouse events by frame) and the feed that gives each frame its input: the
// script's events, then those of a source that plays while the game runs
// (the bot), kept for a recording when asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/registry.h"

namespace wh {

// A parsed input script: per frame, what to feed the InputState.
class InputScript {
  public:
    bool Load(const std::string& path, std::string& error);
    bool Parse(const Json& j, std::string& error);
    // Feeds the events of that frame (1 = the first frame).
    void Feed(int64_t frame, InputState& input) const;
    int64_t lastFrame() const { return last_; }

  private:
    struct Event {
        int64_t frame;
        enum Kind { TouchEv, KeyDown, KeyUp, Press, Release, Gamepad, Mouse } kind;
        int id = 0;
        Vec2 pos;
        Vec2 pos2;
        TouchPhase phase = TouchPhase::Began;
        std::string text;
        bool down = false;
    };
    bool ParseEvents(const Json& j, std::string& error);
    std::vector<Event> events_;
    int64_t last_ = 0;
};

// Input that is made while the game runs instead of read from a file (the
// bot): asked before every frame for that frame's events, in the input
// script's form ({"events": [...]}, frames left out). The runner feeds them
// through the same InputScript as a replayed file, so a recording of them
// replays to the same run.
using InputSource = std::function<Json(Engine& engine)>;

// Feeds each frame its input: the --input script's events, then the
// source's, and keeps what the source gave only when `record` is set (--record):
// a bot playing for hours without it keeps nothing.
class InputFeed {
  public:
    InputFeed(const InputScript& script, InputSource source, bool record = false)
        : script_(script), source_(std::move(source)), record_(record) {}
    // Before frame `frame` (1 = the first). False (with the game's error line
    // printed) when the source gave events that are no input script.
    bool Feed(Engine& engine, int64_t frame);
    // Writes what the source played as an input script; false with an error line.
    bool WriteRecord(const std::string& path) const;
    // The events kept for the recording so far.
    size_t recordedCount() const { return recorded_.size(); }

  private:
    const InputScript& script_;
    InputSource source_;
    bool record_ = false;
    Json recorded_ = Json::array();
};

}  // namespace wh
