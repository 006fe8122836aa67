// The command-line copies of a save slot: `wildhood --export-save SLOT FILE`
// writes the slot as a saved-game file, `--import-save FILE SLOT` reads one
// into the slot. Each opens the store, does its one thing, says what it did
// on stdout (or why not on stderr) and returns the exit code.
#pragma once

#include "engine/core/command_line.h"

namespace wh {

// 0 when it was done; 1 when it was refused or failed (the store is then as
// it was).
int RunSaveCommand(const RunOptions& options);

}  // namespace wh
