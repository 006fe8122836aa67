// The run of the game: what the headless and the windowed runs share and
// the headless runner. The command line is in command_line.h, the input
// scripts and their feed in input_script.h; both come with this header.
#pragma once

#include "common/engine.h"
#include "engine/core/command_line.h"
#include "engine/core/input_script.h"

namespace wh {

// What the headless and the windowed runs share: the engine's settings from
// the options, the input script (an empty one without --input) and the
// first scene. Each prints its failure as the game's error line. With
// `firstIfUnknown` (the web page, whose address names the scene) a --scene
// that names no scene starts the first scene instead, with a log line,
// rather than leaving the page black.
EngineConfig EngineConfigOf(const RunOptions& o, bool headless);
bool LoadInputScriptOf(const RunOptions& o, InputScript& script);
bool StartFirstScene(Engine& engine, const RunOptions& o, bool firstIfUnknown = false);

// Runs frames headless as the options say, with `source` playing when set.
// Returns the process exit code.
int RunHeadless(const RunOptions& o, InputSource source = {});

}  // namespace wh
