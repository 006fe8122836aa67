// The command line of the game and the headless runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/registry.h"

namespace wh {

struct RunOptions {
    bool headless = false;
    bool help = false;
    std::string scene;  // number or name; empty: the first scene
    int frames = -1;    // headless: required; windowed: -1 runs until closed
    float dt = 0.02f;
    uint64_t seed = 1;
    std::string storePath;
    std::string inputPath;
    std::string dumpPath;
    std::string screenshotPath;
    std::string contentDir;
    int width = 1280, height = 720;
    int progressFd = -1;  // headless: after each finished frame its number is written here
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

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

// What the headless and the windowed runs share: the engine's settings from
// the options, the input script (an empty one without --input) and the
// first scene. Each prints its failure as the game's error line.
EngineConfig EngineConfigOf(const RunOptions& o, bool headless);
bool LoadInputScriptOf(const RunOptions& o, InputScript& script);
bool StartFirstScene(Engine& engine, const RunOptions& o);

// Runs frames headless as the options say. Returns the process exit code.
int RunHeadless(const RunOptions& o);

}  // namespace wh
