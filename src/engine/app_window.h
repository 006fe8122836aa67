// The windowed run: opens the window, runs frames at the display's pace until
// the window closes (or --frames are done), writes --screenshot at the end.
#pragma once

#include "engine/core/runner.h"

namespace wh {

// `source` plays when set (the bot), as in RunHeadless.
int RunWindowed(const RunOptions& o, InputSource source = {});
// What the game prints when there is no display to open its window on.
const char* NoDisplayMessage();

}  // namespace wh
