// The game's command line and the files it reads, against what was found from
// outside: numbers that wrapped or were read as hex or out of range, an empty
// scene, a progress descriptor that is not open, control bytes echoed to the
// terminal, a scene the web page's address names that does not exist, a FIFO
// or /dev/zero given as a file, the bot's input kept without --record, and a
// screenshot onto a full disk reported as written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "core/temp_content.h"
#include "engine/core/runner.h"
#include "engine/core/scene_loader.h"
#include "engine/render/gl_window.h"
#include "engine/render/texture_library.h"
#include "fault_support.h"

namespace wh::test {
namespace {

// No byte of `text` is a control byte (a newline would split the line, ESC
// would reach the terminal).
bool Printable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

TEST(CommandLineFaults, NumbersAreWholeDecimalAndInRange) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--scene", ""}, "--scene takes a scene's number or name"},
        {{"--seed", "1e30"}, "--seed takes a whole number"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed takes a whole number"},
        {{"--seed", "18446744073709551615"}, nullptr},
        {{"--frames", "1e10"}, "from 0 to 2147483647"},
        {{"--frames", "2147483648"}, "from 0 to 2147483647"},
        {{"--frames", "0x10"}, "--frames takes a whole number"},
        {{"--frames", " 5"}, "--frames takes a whole number"},
        {{"--frames", "+5"}, "--frames takes a whole number"},
        {{"--frames", "2147483647"}, nullptr},
        {{"--width", "1e3"}, "pixels from 64 to 16384"},
        {{"--dt", "0x1p-6"}, "is not a number"},
        {{"--dt", "0.02"}, nullptr},
        {{"--progress-fd", "99999"}, "99999 is not open"},
        {{"--progress-fd", "2"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string err;
        auto o = ParseCommandLine(c.args, err);
        const std::string what = c.args[0] + " " + c.args[1];
        if (!c.error) {
            EXPECT_TRUE(o.has_value()) << what << ": " << err;
            continue;
        }
        EXPECT_FALSE(o.has_value()) << what;
        EXPECT_NE(err.find(c.error), std::string::npos) << what << ": " << err;
    }
    std::string err;
    auto o = ParseCommandLine({"--frames", "16", "--seed", "18446744073709551615"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->frames, 16);
    EXPECT_EQ(o->seed, 18446744073709551615u);
}

TEST(CommandLineFaults, WhatIsEchoedBackIsEscaped) {
    std::string err;
    EXPECT_FALSE(ParseCommandLine({"--fly\n\x1b[31mred"}, err));
    EXPECT_TRUE(Printable(err)) << err;
    EXPECT_NE(err.find("\\x1b"), std::string::npos) << err;
    EXPECT_FALSE(ParseCommandLine({"--frames", "1\n2"}, err));
    EXPECT_TRUE(Printable(err)) << err;
}

class SceneChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        content.Write("scenes.json", R"({ "scenes": [ { "name": "First", "file": "scenes/a.json" },
            { "name": "Second", "file": "scenes/b.json" }, { "name": "Third", "file": "scenes/c.json" } ] })");
        for (const char* f : {"a", "b", "c"})
            content.Write(std::string("scenes/") + f + ".json", R"({ "name": "S", "objects": [] })");
    }
    // The scene a start with `--scene value` opens ("" when none).
    std::string Start(const std::string& value, bool firstIfUnknown, std::string* stderrText = nullptr) {
        EngineConfig cfg;
        cfg.headless = true;
        cfg.storePath = ":memory:";
        cfg.contentDir = content.dir();
        Engine engine(cfg);
        RunOptions o;
        o.scene = value;
        LogCapture log;
        ::testing::internal::CaptureStderr();
        const bool started = StartFirstScene(engine, o, firstIfUnknown);
        const std::string text = ::testing::internal::GetCapturedStderr();
        if (stderrText) *stderrText = text;
        if (!started || !engine.scene()) return "";
        return engine.sceneList()[static_cast<size_t>(engine.scene()->number())].name;
    }
    TempContent content;
};

TEST_F(SceneChoice, ANumberNamesASceneOnlyWithinTheList) {
    EXPECT_EQ(Start("2", false), "Third");
    EXPECT_EQ(Start("Second", false), "Second");
    std::string text;
    EXPECT_EQ(Start("4294967298", false, &text), "") << "not scene 2 by a wrapped number";
    EXPECT_NE(text.find("no scene '4294967298'"), std::string::npos) << text;
    EXPECT_EQ(Start("3", false), "");
    EXPECT_EQ(Start("a\nb\x1b]0;x\x07", false, &text), "");
    EXPECT_TRUE(Printable(text.substr(0, text.size() - 1))) << "only the closing newline: " << text;
}

// The web page passes ?scene= on when it looks like a name or a number; one
// that names no scene starts the first scene, never a black page.
TEST_F(SceneChoice, TheWebPageStartsTheFirstSceneForANameThatNamesNone) {
    for (const std::string& v : {std::string("10"), std::string("-1"), std::string("game"),
                                 std::string("--store"), std::string(64, 'a'), std::string("4294967298")}) {
        // The page's own filter lets these through as the --scene value.
        std::string err;
        auto o = ParseCommandLine({"--scene", v}, err);
        ASSERT_TRUE(o) << v << ": " << err;
        EXPECT_EQ(Start(o->scene, true), "First") << v;
        EXPECT_EQ(Start(o->scene, false), "") << v << ": the desktop game refuses it";
    }
    EXPECT_EQ(Start("Third", true), "Third");
}

TEST(FileFaults, OnlyRegularFilesWithinTheLimitAreRead) {
    faults::HangGuard guard(60);
    TempContent content;
    const std::string fifo = content.Path("fifo.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string text, why;
    guard.Case("a FIFO");
    EXPECT_FALSE(ReadTextFile(fifo, text, &why));
    EXPECT_EQ(why, "not a regular file");
    guard.Case("/dev/zero");
    EXPECT_FALSE(ReadTextFile("/dev/zero", text, &why));
    EXPECT_EQ(why, "not a regular file");
    guard.Case("a file past the limit");
    content.Write("big.json", std::string(3000, ' '));
    EXPECT_FALSE(ReadTextFile(content.Path("big.json"), text, &why, 2048));
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;
    EXPECT_TRUE(ReadTextFile(content.Path("big.json"), text, &why));
    EXPECT_EQ(text.size(), 3000u);

    // A scene file that is a FIFO: the load is refused, naming the file.
    guard.Case("a scene that is a FIFO");
    content.Write("scenes.json", R"({ "scenes": [ { "name": "Pipe", "file": "scenes/pipe.json" } ] })");
    ASSERT_EQ(::mkfifo(content.Path("scenes/pipe.json").c_str(), 0644), 0);
    EngineConfig cfg;
    cfg.headless = true;
    cfg.storePath = ":memory:";
    cfg.contentDir = content.dir();
    {
        Engine engine(cfg);
        ASSERT_TRUE(engine.LoadSceneList());
        std::vector<std::string> errors;
        LogCapture log;
        EXPECT_FALSE(engine.LoadSceneNow(0, &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("scenes/pipe.json"), std::string::npos) << errors[0];
    }
    // A texture and a sound that are FIFOs: not found (a warning), no hang.
    guard.Case("a texture and a sound that are FIFOs");
    std::filesystem::create_directories(content.Path("textures"));
    std::filesystem::create_directories(content.Path("sounds"));
    ASSERT_EQ(::mkfifo(content.Path("textures/pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(content.Path("sounds/pipe.wav").c_str(), 0644), 0);
    {
        LogCapture log;
        TextureLibrary& textures = TextureLibrary::Get();
        textures.SetContentDir(content.Path("textures"));
        EXPECT_EQ(textures.Find("pipe"), nullptr);
        textures.SetContentDir("");
        textures.Clear();
        AudioClip* clip = AudioClip::Find("pipe", content.dir());
        EXPECT_TRUE(clip == nullptr || clip->samples().empty());
    }
    // --input /dev/zero: refused at once.
    guard.Case("--input /dev/zero");
    InputScript script;
    EXPECT_FALSE(script.Load("/dev/zero", why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

// The bot's events are kept only for --record: hours of play without it
// keep nothing.
TEST(InputFeedFaults, EventsAreKeptOnlyWhenRecording) {
    for (bool record : {false, true}) {
        EngineConfig cfg;
        cfg.headless = true;
        cfg.storePath = ":memory:";
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        InputScript none;
        InputFeed feed(
            none, [](Engine&) { return Json::parse(R"({"events": [{"keyDown": "W"}, {"keyUp": "W"}]})"); },
            record);
        for (int f = 1; f <= 500; ++f) {
            ASSERT_TRUE(feed.Feed(engine, f));
            engine.Frame(0.02f);
        }
        EXPECT_EQ(feed.recordedCount(), record ? 1000u : 0u);
    }
}

// A PNG onto a full disk is a failure with its reason, not a success.
TEST(ScreenshotFaults, APictureTheDiskDidNotTakeIsAFailure) {
    const std::vector<uint8_t> px(4 * 4 * 4, 200);
    std::string why;
    EXPECT_FALSE(WritePng("/dev/full", px, 4, 4, &why));
    EXPECT_NE(why.find("No space"), std::string::npos) << why;
    faults::TempDir dir("png");
    const std::string ok = (dir / "shot.png").string();
    EXPECT_TRUE(WritePng(ok, px, 4, 4, &why)) << why;
    struct stat st;
    ASSERT_EQ(::stat(ok.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 8);
}

}  // namespace
}  // namespace wh::test
