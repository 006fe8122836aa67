// Finds the content folder of an installed game, falling back to the build's.
#include "engine/core/content_dir.h"

#include <filesystem>
#include <system_error>

#ifndef WH_CONTENT_DIR
#define WH_CONTENT_DIR "content"
#endif

namespace wh {

namespace {

std::string Find() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An installed game: the binary's folder is <prefix>/bin.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "wildhood" / "content";
        if (fs::is_regular_file(installed / "scenes.json", ec)) return installed.string();
    }
    return WH_CONTENT_DIR;
}

}  // namespace

std::string DefaultContentDir() {
    static const std::string dir = Find();
    return dir;
}

}  // namespace wh
