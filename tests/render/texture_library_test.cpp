// TextureLibrary without a window: PNG files are read only by names that stay
// inside the textures folder; other names never reach the file system.
#include "engine/render/texture_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/log.h"
#include "engine/render/gl_window.h"

namespace wh::test {
namespace {

namespace fs = std::filesystem;

TEST(TextureLibrary, ReadsPngsByNamesInsideTheFolderOnly) {
    fs::path root = fs::temp_directory_path() / ("wh_textures_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "textures" / "birds");
    const std::vector<uint8_t> px(2 * 3 * 4, 200);
    // The same image inside the folder and beside it, where no name may reach.
    for (const char* f :
         {"textures/plain.png", "textures/birds/wing.png", "outside.png", "textures/bad\nname.png"})
        ASSERT_TRUE(WritePng((root / f).string(), px, 2, 3)) << f;

    TextureLibrary& lib = TextureLibrary::Get();
    lib.SetContentDir((root / "textures").string());
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"plain", true},        {"birds/wing", true}, {"../outside", false}, {"birds/../plain", false},
        {"birds//wing", false}, {"./plain", false},   {"bad\nname", false},  {"birds\\wing", false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        const ImageData* img = lib.Find(c.name);
        EXPECT_EQ(img != nullptr, c.found) << c.name;
        if (img) {
            EXPECT_EQ(img->width, 2) << c.name;
            EXPECT_EQ(img->height, 3) << c.name;
        }
    }
    const std::string abs = (root / "outside").string();
    EXPECT_EQ(lib.Find(abs), nullptr);
    EXPECT_EQ(log.Count("not found"), 7);  // each refused name says so
    lib.Clear();
    fs::remove_all(root);
}

}  // namespace
}  // namespace wh::test
