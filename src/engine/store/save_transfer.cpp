// SaveTransfer: exports into the desktop's export folder or as a browser
// download, imports from a file the browser's picker read, and the browser's
// answer on keeping the site's storage (asked by web/store-pre.js).
#include "common/save_transfer.h"

#include <ctime>
#include <filesystem>
#include <string>

#include "common/engine.h"
#include "common/log.h"
#include "common/store.h"
#include "engine/core/current_engine.h"
#include "engine/store/whole_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace wh::SaveTransfer {

namespace {

// The file's name: the slot and the moment, so exports never replace each
// other.
std::string FileName(int slot) {
    // Local time as eight date digits, a dash and six time digits: 15 characters and the closing
    // zero, well inside the 32. Slot 2 thus gives "wildhood-slot2-", the stamp and ".json".
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return "wildhood-slot" + std::to_string(slot) + "-" + stamp + ".json";
}

// The last import's message, waiting between ImportPicked, which writes it, and TakeImportOutcome,
// which empties it.
std::string& Outcome() {
    static std::string outcome;
    return outcome;
}

// The slot the next picked file goes into, kept here because the browser answers long after
// PickFileToImport has returned. 0 means no pick was made yet, and ImportPicked then does nothing.
int& PickedSlot() {
    static int slot = 0;
    return slot;
}

}  // namespace

// Empty means there is no folder to export to: in a browser, or when progress lives in memory
// only. Otherwise it lies beside the store's file: "saves/progress.db" gives "saves/exports", a
// bare "progress.db" gives "./exports".
std::string ExportFolder(Engine& engine) {
#ifdef __EMSCRIPTEN__
    (void)engine;
    return "";
#else
    ProgressStore* store = ProgressStore::Of(engine);
    if (!store || store->path() == ":memory:" || store->path().empty()) return "";
    const std::filesystem::path p(store->path());
    return ((p.has_parent_path() ? p.parent_path() : std::filesystem::path(".")) / "exports").string();
#endif
}

// Every way out sets `message`, on success as on failure, so it must not be null.
bool Export(Engine& engine, int slot, std::string* message) {
    ProgressStore* store = ProgressStore::Of(engine);
    if (!store) {
        *message = "There are no saved games here to export.";
        return false;
    }
    std::string text, error;
    if (!store->ExportSlot(slot, &text, &error)) {
        *message = "Nothing exported: " + error + ".";
        return false;
    }
    const std::string name = FileName(slot);
#ifdef __EMSCRIPTEN__
    // The browser saves it where its downloads go.
    EM_ASM(
        {
            var blob = new Blob([UTF8ToString($0)], {
                type:
                    "application/json"
            });
            var a = document.createElement("a");
            a.href = URL.createObjectURL(blob);
            a.download = UTF8ToString($1);
            document.body.appendChild(a);
            a.click();
            setTimeout(
                function() {
                    // The object URL keeps the blob alive until it is revoked. The click only
                    // starts the download, so the URL and the link are let go a second later.
                    URL.revokeObjectURL(a.href);
                    a.remove();
                },
                1000);
        },
        text.c_str(), name.c_str());
    *message = "Slot " + std::to_string(slot) + " is downloading as " + name + ".";
    // True means the download was started; the browser does not tell this code whether the file
    // was saved.
    return true;
#else
    const std::string folder = ExportFolder(engine);
    if (folder.empty()) {
        *message = "Nothing exported: this run keeps its progress in memory only.";
        return false;
    }
    std::error_code ec;
    // With `ec` this does not throw. Its value is not looked at: whether the export succeeded
    // rests on the write below alone.
    std::filesystem::create_directories(folder, ec);
    const std::string file = (std::filesystem::path(folder) / name).string();
    if (!WriteFileWhole(file, text, &error)) {
        *message = "Nothing exported: " + error + ".";
        Log::Warn(Str("cannot write the saved-game file ", file, ": ", error));
        return false;
    }
    *message = "Slot " + std::to_string(slot) + " is saved as " + file;
    Log::Info(Str("exported slot ", slot, " to ", file));
    return true;
#endif
}

bool CanPickFile() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

// Returns before any file is read; the result comes later through TakeImportOutcome. On the
// desktop it only remembers the slot, which is enough for a direct call of wildhood_import_picked.
void PickFileToImport(Engine& engine, int slot) {
    (void)engine;
    if (slot < 1 || slot > ProgressStore::kSlotCount) return;
    PickedSlot() = slot;
#ifdef __EMSCRIPTEN__
    // The file is read as text and handed to wildhood_import_picked below.
    EM_ASM({
        var input = document.createElement("input");
        input.type = "file";
        input.accept = ".json,application/json";
        input.onchange = function() {
            var f = input.files && input.files[0];
            if (!f) return;
            // 262144 is 256 * 1024, the same limit as save_file::kMaxBytes, so the two must change
            // together. Checking the size first keeps a huge file from being read at all; only the
            // flag is passed on.
            if (f.size > 262144) {
                Module.ccall("wildhood_import_picked", null, [ "string", "number" ], [ "", 1 ]);
                return;
            }
            // The text arrives in a later callback. The C string ccall makes of it lasts only for
            // the call, so the receiver must not keep the pointer.
            f.text().then(function(t) {
                Module.ccall("wildhood_import_picked", null, [ "string", "number" ], [ t, 0 ]);
            });
        };
        input.click();
    });
#endif
}

// The swap leaves the stored message empty, so each outcome is handed out once and an empty string
// means nothing new.
std::string TakeImportOutcome() {
    std::string out;
    out.swap(Outcome());
    return out;
}

// Only a definite false counts. While whStorageKept is not a boolean, no answer has come and this
// says no.
bool StorageMayBeCleared() {
#ifdef __EMSCRIPTEN__
    // (No strict comparison: EM_ASM's text goes through the preprocessor,
    // which splits "===".)
    return EM_ASM_INT(
               { return typeof Module.whStorageKept == "boolean" && !Module.whStorageKept ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

// The picked file's text reaches the game here (from the browser, or from a
// test that stands in for the picker).
void ImportPicked(const char* text, int tooLarge) {
    const int slot = PickedSlot();
    // The callback carries no engine, so the current one is looked up now; if it or its store is
    // gone, the file is dropped without a message.
    Engine* engine = CurrentEngine();
    ProgressStore* store = engine ? ProgressStore::Of(*engine) : nullptr;
    if (!store || slot < 1) return;
    std::string error;
    if (tooLarge)
        error = "the file is far too large to be a Wildhood saved game";
    else if (store->ImportSlot(slot, text ? text : "", &error))
        Outcome() = "Imported the saved game into slot " + std::to_string(slot) + ".";
    // Both refusals leave their reason in `error`, so one sentence serves them. This relies on
    // ImportSlot leaving it empty on success.
    if (!error.empty())
        Outcome() = "Not imported: " + error + ". Slot " + std::to_string(slot) + " is as it was.";
}

}  // namespace wh::SaveTransfer

extern "C" {
#ifdef __EMSCRIPTEN__
// No C++ code calls this function, so without the mark the linker could drop it; extern "C" keeps
// the plain name that ccall looks up.
EMSCRIPTEN_KEEPALIVE
#endif
void wildhood_import_picked(const char* text, int tooLarge) {
    wh::SaveTransfer::ImportPicked(text, tooLarge);
}
}
