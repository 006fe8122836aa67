// Adverts (requests recorded, the card over a running game, closed by time or
// a tap) and the link opener (http/https only, one argument, never a shell;
// a refused address is logged with its credentials masked).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/ads.h"
#include "common/engine.h"
#include "common/links.h"
#include "common/log.h"

using namespace wh;
namespace fs = std::filesystem;

TEST(Adverts, RequestsAreRecordedAndTheCardNeverPausesTheGame) {
    Engine engine;
    engine.NewScene("Ads");
    engine.Start();
    engine.RunFrames(3, 0.1f);
    Adverts::Show(engine);
    engine.RunFrames(2, 0.1f);
    Adverts::Show(engine, "rewardedVideo");
    const auto& r = Adverts::Requests(engine);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].placement, "");
    EXPECT_EQ(r[0].frame, 3);
    EXPECT_NEAR(r[0].time, 0.3f, 1e-4);
    EXPECT_EQ(r[1].placement, "rewardedVideo");
    EXPECT_EQ(r[1].frame, 5);
    EXPECT_TRUE(Adverts::Card(engine).visible);
    EXPECT_EQ(Adverts::Card(engine).placement, "rewardedVideo");

    // Paused game (time scale 0): the card still counts down in real time and
    // closes by itself; the game's clock is never touched.
    engine.clock().SetTimeScale(0);
    const double before = engine.clock().time();
    for (int i = 0; i < 30 && Adverts::Card(engine).visible; ++i) engine.Frame(0.2f);
    EXPECT_FALSE(Adverts::Card(engine).visible);
    EXPECT_EQ(engine.clock().time(), before);
    EXPECT_EQ(engine.clock().timeScale(), 0);
    engine.clock().SetTimeScale(1);

    // A tap on the card closes it at once; a tap outside does not.
    Adverts::Show(engine);
    Rect card = Adverts::CardRect(engine.input().screenSize());
    engine.input().TouchEvent(1, {card.x - 5, card.y - 5}, TouchPhase::Began);
    engine.Frame(0.02f);
    EXPECT_TRUE(Adverts::Card(engine).visible);
    EXPECT_GT(Adverts::Card(engine).remaining, Adverts::kCardSeconds - 0.1f);
    engine.input().TouchEvent(1, {card.x - 5, card.y - 5}, TouchPhase::Ended);
    engine.Frame(0.02f);
    engine.input().TouchEvent(2, card.center(), TouchPhase::Began);
    engine.Frame(0.02f);
    EXPECT_FALSE(Adverts::Card(engine).visible);
    EXPECT_EQ(Adverts::Requests(engine).size(), 3u);
}

TEST(Links, OnlyWebAddressesAreOpenedAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    Links::SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/wildhood", true},
        {"HTTP://Example.com:8080/a?b=c#d", true},
        {"https://example.com/a;rm${IFS}-rf${IFS}~|cat&x=$(id)`id`'\"", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"", false},
        {"https://", false},
        {"https:example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"example.com", false},
        {"--help", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        launched.clear();
        EXPECT_EQ(Links::Open(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(log.lines().empty()) << c.url;
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_EQ(log.lines().size(), 1u) << c.url;
        }
    }
    Links::SetLauncher(nullptr);
}

TEST(Links, ARefusedAddressIsLoggedWithoutItsPassword) {
    for (const char* url : {"ftp://bob:secret@files.example.com/x", "file://bob:secret@host/etc"}) {
        LogCapture log;
        EXPECT_FALSE(Links::Open(url));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text.find("secret"), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("***@"), std::string::npos) << log.lines()[0].text;
    }
}

// Refused addresses are often malformed; their credentials are masked
// whatever separator follows the scheme, and so are secret query values.
TEST(Links, ARefusedAddressIsLoggedWithItsCredentialsMaskedWhateverItsForm) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https:bob:secret@example.com", "https:***@example.com"},
        {"https:/bob:secret@example.com/x", "https:/***@example.com/x"},
        {"https:\\\\bob:secret@example.com", "https:\\\\***@example.com"},
        {"HTTPS:///bob:secret@example.com?a=1", "HTTPS:///***@example.com?a=1"},
        {"https://bob:secret@example.com/a b", "https://***@example.com/a b"},
        {"bob:secret@example.com", "bob:***@example.com"},
        {"ftp://bob:p@ss:secret@example.com/", "ftp://***@example.com/"},
        {"file:///login?user=bob&password=secret&x=1#access_token=secret",
         "file:///login?user=bob&password=***&x=1#access_token=***"},
        {"javascript:go?PassWord=secret;api-key=secret", "javascript:go?PassWord=***;api-key=***"},
        {"ftp://example.com/mail@example.com?to=bob", "ftp://example.com/mail@example.com?to=bob"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Links::Open(c.url)) << c.url;
        ASSERT_EQ(log.lines().size(), 1u) << c.url;
        const std::string& text = log.lines()[0].text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"") + c.logged + "\""), std::string::npos)
            << c.url << " -> " << text;
    }
}

// A newline in a refused address must not start a forged log line, nor an
// escape sequence reach the terminal.
TEST(Links, ControlBytesOfARefusedAddressAreEscapedInTheLog) {
    LogCapture log;
    EXPECT_FALSE(Links::Open("https://example.com/\n[error] forged\x1b]0;pwned\x07\x1b[2J"));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& text = log.lines()[0].text;
    for (unsigned char c : text) EXPECT_GE(c, 0x20) << text;
    EXPECT_NE(text.find("example.com/\\n[error] forged\\x1b]0;pwned\\x07\\x1b[2J"), std::string::npos)
        << text;
}

// The real launcher: a stand-in xdg-open first on PATH records what it got.
// Shell syntax in the address must arrive as text, never run.
TEST(Links, RealLauncherPassesTheAddressWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("wh_links_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "argv.txt", pwned = dir / "pwned";
    {
        std::ofstream s(dir / "xdg-open");
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
          << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    const std::string url =
        "https://example.com/?q=1;touch${IFS}" + pwned.string() + "&$(touch${IFS}" + pwned.string() + ")";
    Links::SetLauncher(nullptr);
    EXPECT_TRUE(Links::Open(url));
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(out);
    std::string line, all;
    int lines = 0;
    while (std::getline(in, line)) {
        all = line;
        ++lines;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(all, url);
    EXPECT_FALSE(fs::exists(pwned));
    fs::remove_all(dir);
}
