// The game's font found through fontconfig: the faces of an installed family,
// an unknown family never passed off as found, and the error (with the text
// still measured) on a machine where fontconfig knows no font at all.
#include "engine/gui/font_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/gui.h"
#include "common/log.h"

namespace wh::test {
namespace {

TEST(FontLookup, FindsTheRegularAndBoldFacesOfDejaVuSans) {
    struct Case {
        const char* family;
        bool bold;
    };
    const Case cases[] = {{"DejaVu Sans", false}, {"DejaVu Sans", true}, {"dejavu sans", false}};
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(std::string(cases[i].family) + (cases[i].bold ? " bold" : ""));
        std::optional<FontFile> f = FindFont(cases[i].family, cases[i].bold);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->exact);
        EXPECT_EQ(f->family, "DejaVu Sans");
        EXPECT_EQ(access(f->path.c_str(), R_OK), 0) << f->path;
        paths[i] = f->path;
    }
    EXPECT_NE(paths[0], paths[1]) << "bold is a face of its own";
    EXPECT_EQ(paths[0], paths[2]) << "family names match whatever their case";
    // The shared font atlas bakes both faces: bold text is the wider.
    GuiStyle regular, bold;
    regular.fontSize = bold.fontSize = 32;
    bold.bold = true;
    EXPECT_GT(Gui::CalcSize("Wildhood", bold).x, Gui::CalcSize("Wildhood", regular).x);
}

TEST(FontLookup, AnUnknownFamilyIsAtMostASubstitute) {
    std::optional<FontFile> f = FindFont("Wildhood No Such Family", false);
    if (f) {
        EXPECT_FALSE(f->exact) << f->family;
        EXPECT_NE(f->family, "Wildhood No Such Family");
    }
}

// Runs in a fresh process: fontconfig reads its configuration once.
TEST(FontLookupDeathTest, WithNoFontsTheErrorNamesThePackageAndTextStillMeasures) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            char dir[] = "/tmp/wh-fonts-XXXXXX";
            if (!mkdtemp(dir)) std::exit(2);
            std::string conf = std::string(dir) + "/fonts.conf";
            FILE* out = std::fopen(conf.c_str(), "w");
            if (!out) std::exit(2);
            // A configuration without a single font folder.
            std::fputs("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>", out);
            std::fputs(dir, out);
            std::fputs("</cachedir></fontconfig>\n", out);
            std::fclose(out);
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            LogCapture log;
            bool ok = !FindFont("DejaVu Sans", false);
            GuiStyle style;
            style.fontSize = 16;
            float width = Gui::CalcSize("Wildhood", style).x;  // builds the font atlas
            ok = ok && log.Contains("no font for DejaVu Sans found through fontconfig") &&
                 log.Contains("install fonts-dejavu-core");
            ok = ok && width > 0;
            std::filesystem::remove_all(dir);
            std::fprintf(stderr, ok ? "fallback font in use\n" : "wrong fallback\n");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "fallback font in use");
}

}  // namespace
}  // namespace wh::test
