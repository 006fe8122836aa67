// TextureLibrary without a window: PNG files are read only by names that stay
// inside the textures folder (other names never reach the file system), and
// the generated quest icons are pictures on a clear ground.
#include "engine/render/texture_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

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

// The quest icons are pictures, not tiles: a clear ground around an opaque
// shape whose colour tells what it is (a golden sheaf, a red cap on a light
// stem), drawn once and not wrapped.
TEST(TextureLibrary, QuestIconsArePicturesOnAClearGround) {
    struct Probe {
        float u, v;   // 0..1, v down from the top
        int r, g, b;  // wanted colour, each within 60
    };
    struct Case {
        const char* name;
        std::vector<Probe> inside;
    } cases[] = {
        {"straw", {{0.5f, 0.35f, 235, 190, 80}, {0.5f, 0.58f, 150, 90, 35}}},
        {"mushroom",
         {{0.4f, 0.3f, 215, 40, 30}, {0.5f, 0.26f, 250, 245, 235}, {0.58f, 0.72f, 245, 235, 215}}},
    };
    for (const Case& c : cases) {
        ImageData img;
        ASSERT_TRUE(TextureLibrary::Generate(c.name, img)) << c.name;
        EXPECT_FALSE(img.repeat) << c.name;
        auto at = [&](float u, float v) {
            int x = std::min(static_cast<int>(u * img.width), img.width - 1);
            int y = std::min(static_cast<int>(v * img.height), img.height - 1);
            return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        };
        for (auto [u, v] : {std::pair{0.02f, 0.02f}, {0.98f, 0.02f}, {0.02f, 0.98f}, {0.98f, 0.98f}})
            EXPECT_EQ(at(u, v)[3], 0) << c.name << " corner " << u << "," << v;
        for (const Probe& p : c.inside) {
            const uint8_t* px = at(p.u, p.v);
            EXPECT_EQ(px[3], 255) << c.name << " at " << p.u << "," << p.v;
            EXPECT_NEAR(px[0], p.r, 60) << c.name << " at " << p.u << "," << p.v;
            EXPECT_NEAR(px[1], p.g, 60) << c.name << " at " << p.u << "," << p.v;
            EXPECT_NEAR(px[2], p.b, 60) << c.name << " at " << p.u << "," << p.v;
        }
    }
}

}  // namespace
}  // namespace wh::test
