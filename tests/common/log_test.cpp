// The platform log: whatever text a line carries, it stays one line on
// stderr and no control byte reaches the terminal.
#include "common/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace wh::test {
namespace {

TEST(Log, ControlBytesAreEscapedAndUtf8TextPasses) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"plain text, [brackets] and \\ stay", "plain text, [brackets] and \\ stay"},
        {"a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"Gündüz 日本 🦊", "Gündüz 日本 🦊"},
        {"c1 csi \xc2\x9b"
         "2J and nel \xc2\x85",
         "c1 csi \\u009b2J and nel \\u0085"},
        {"raw csi \x9b"
         "2J, cut \xe6\x97",
         "raw csi \\x9b2J, cut \\xe6\\x97"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Log::Warn(c.text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.logged);
    }
}

// What reaches stderr: one line per call, however many newlines the text has.
TEST(Log, EachCallIsOneLineOnStderr) {
    char path[] = "/tmp/wh-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    Log::Warn("refused \"x\n[error] forged line\x1b]0;title\x07\"");
    Log::Error("second");
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::remove(path);
    EXPECT_EQ(all.str(),
              "[warning] refused \"x\\n[error] forged line\\x1b]0;title\\x07\"\n"
              "[error] second\n");
}

}  // namespace
}  // namespace wh::test
