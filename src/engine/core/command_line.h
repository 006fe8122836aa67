// The game's command line: the options of a run (RunOptions), the parser
// that reads them from the arguments and the usage text --help prints. The
// run itself is in runner.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    bool bot = false;        // the bot plays (main() supplies it as the input source)
    std::string recordPath;  // --record: what the bot played, as an input script
    std::string difficulty;  // --difficulty: a preset's name; empty keeps the stored one
    int progressFd = -1;     // headless: after each finished frame its number is written here
    // --export-save SLOT FILE / --import-save FILE SLOT: copy a save slot to
    // or from a saved-game file, then quit (no window, no frames).
    int exportSlot = 0;
    std::string exportFile;
    int importSlot = 0;
    std::string importFile;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// The rule for --dt (more than 0 and at most a second); false with the error
// that says so.
bool CheckFrameTime(double dt, std::string& error);

}  // namespace wh
