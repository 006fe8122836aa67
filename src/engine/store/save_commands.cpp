// --export-save and --import-save: a save slot copied to a saved-game file
// or from one, without starting the game. The file is written whole beside
// its name and renamed into place, so a stopped export leaves either the old
// file or the new one; an import is checked whole and committed in one
// transaction, so a stopped import leaves the slot as it was or as the file
// says.
#include "engine/store/save_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/log.h"
#include "common/store.h"
#include "engine/core/quoted.h"
#include "engine/store/save_file.h"
#include "engine/store/store_module.h"
#include "engine/store/whole_file.h"

namespace wh {

namespace {

int Refuse(const std::string& what) {
    std::fprintf(stderr, "wildhood: %s\n", what.c_str());
    return 1;
}

// The file's text, at most save_file::kMaxBytes + 1 bytes of it (enough to
// tell a file that is too large), or false with the reason.
bool ReadSmallFile(const std::string& path, std::string* text, std::string* error) {
    const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        *error = "not a regular file";
        return false;
    }
    text->clear();
    char buf[16384];
    while (text->size() <= save_file::kMaxBytes) {
        const ssize_t n = ::read(f, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::strerror(errno);
            ::close(f);
            return false;
        }
        if (n == 0) break;
        text->append(buf, static_cast<size_t>(n));
    }
    ::close(f);
    return true;
}

}  // namespace

int RunSaveCommand(const RunOptions& o) {
    const std::string storePath = StorePathFor(o.storePath);
    if (o.importSlot) {
        std::string text, error;
        if (!ReadSmallFile(o.importFile, &text, &error))
            return Refuse(Str("cannot read ", Quoted(o.importFile, '\''), ": ", error));
        ProgressStore store(storePath);
        if (store.busy()) return Refuse("another running Wildhood is using the save file; close it first");
        if (!store.durable())
            return Refuse(
                Str("the save file ", Quoted(storePath, '\''), " cannot be written; nothing was imported"));
        const bool replaced = store.SlotInUse(o.importSlot);
        if (!store.ImportSlot(o.importSlot, text, &error))
            return Refuse(Str("did not import ", Quoted(o.importFile, '\''), ": ", error,
                              "; the saved games are unchanged"));
        std::printf("imported %s into slot %d%s\n", Quoted(o.importFile, '\'').c_str(), o.importSlot,
                    replaced ? " (the game it replaced is kept in the newest backup beside the store)" : "");
        return 0;
    }
    ProgressStore store(storePath);
    if (store.busy()) return Refuse("another running Wildhood is using the save file; close it first");
    std::string text, error;
    if (!store.ExportSlot(o.exportSlot, &text, &error)) return Refuse(Str("nothing exported: ", error));
    if (!WriteFileWhole(o.exportFile, text, &error))
        return Refuse(Str("cannot write ", Quoted(o.exportFile, '\''), ": ", error));
    std::printf("exported slot %d to %s\n", o.exportSlot, Quoted(o.exportFile, '\'').c_str());
    return 0;
}

}  // namespace wh
