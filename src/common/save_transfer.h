// Saved games carried out of the game and back in, for the menus: a save
// slot exported as a saved-game file (on a desktop into a fixed folder shown
// to the player, in a browser as a download), a file picked to import (in a
// browser, an upload; on a desktop the command line does it:
// `wildhood --import-save FILE SLOT`), and whether the browser may clear the
// saved games (it did not promise to keep the site's storage).
//
//   std::string said;
//   SaveTransfer::Export(engine(), 2, &said);   // said: where it went, or why not
//   if (SaveTransfer::CanPickFile()) SaveTransfer::PickFileToImport(engine(), 2);
//   std::string outcome = SaveTransfer::TakeImportOutcome();   // later, once
#pragma once

#include <string>

namespace wh {

class Engine;

namespace SaveTransfer {

// Writes the slot of the engine's store as a saved-game file. True with what
// the player should be told (the file's place or name) in `message`, false
// with why not.
bool Export(Engine& engine, int slot, std::string* message);

// The folder desktop exports are written into (beside the store:
// <store folder>/exports); empty in a browser.
std::string ExportFolder(Engine& engine);

// True where the game itself can ask for a file to import (a browser).
bool CanPickFile();
// Opens the browser's file picker; the file chosen is imported into the slot
// when it has been read, and TakeImportOutcome() then says how it went.
// Nothing happens where CanPickFile() is false.
void PickFileToImport(Engine& engine, int slot);
// What the last picked import came to ("Imported ... into slot 2", or why it
// was refused), once; empty while there is nothing new.
std::string TakeImportOutcome();

// True in a browser that has not promised to keep the saved games: one that
// may clear the site's storage after days without a visit.
bool StorageMayBeCleared();

}  // namespace SaveTransfer
}  // namespace wh
