// The windowed run: opens the window, runs frames at the display's pace until
// the window closes (or --frames are done), writes --screenshot at the end.
#pragma once

#include "engine/core/runner.h"

namespace wh {

int RunWindowed(const RunOptions& o);

}  // namespace wh
