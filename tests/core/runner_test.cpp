// The headless runner: command line, input scripts, dumps and determinism.
#include "engine/core/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "common/log.h"
#include "core/temp_content.h"
#include "core/test_components.h"
#include "engine/core/frame_loop.h"

namespace wh::test {
namespace {

// Tests the headless runner from its options to the files it writes: command line parsing, input
// scripts fed frame by frame, and whole runs judged by their return code and output. RunnerTest
// writes a content folder with one scene, and its Run helper turns a seed into the text of a dump,
// so that two runs can be compared as strings. Input from a live source is recorded to a file and
// read back with InputScript, which ties the recorded format to the one the script tests check.
struct CliCase {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
};

TEST(CommandLine, AcceptsTheDocumentedOptionsAndRejectsTheRest) {
    // Each error is a fragment of the message. The two save options take their values in opposite
    // orders: --export-save wants the slot and then the file, --import-save the file and then the
    // slot, so swapped values must be caught. Values of --dt that are numbers but out of range get
    // one message, while nan is refused as no number at all.
    const CliCase cases[] = {
        {{"--headless", "--scene", "2", "--frames", "10", "--dt", "0.05", "--seed", "7", "--dump", "d.json"},
         nullptr},
        {{"--help"}, nullptr},
        {{"--scene", "MenuScene"}, nullptr},
        {{"--headless", "--scene", "2"}, "--headless needs --frames"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "takes a whole number"},
        {{"--frames", "1.5"}, "whole number"},
        {{"--dt", "0"}, "--dt takes seconds"},
        {{"--dt", "nan"}, "is not a number"},
        {{"--dt", "-0.02"}, "--dt takes seconds"},
        {{"--dt", "5"}, "--dt takes seconds"},
        {{"--dt", "1e300"}, "--dt takes seconds"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--headless", "--frames", "3", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--headless", "--frames", "3", "--bot", "--record", "r.json"}, nullptr},
        {{"--bot", "--input", "s.json"}, "leave out --input"},
        {{"--record", "r.json"}, "it needs --bot"},
        {{"--bot", "--record"}, "--record needs a value"},
        {{"--headless", "--frames", "3", "--progress-fd", "2"}, nullptr},
        {{"--progress-fd", "-1"}, "--progress-fd takes an open file descriptor"},
        {{"--progress-fd", "2.5"}, "--progress-fd takes an open file descriptor"},
        {{"--progress-fd"}, "--progress-fd needs a value"},
        {{"--export-save", "2", "run.json"}, nullptr},
        {{"--import-save", "run.json", "3", "--store", "p.db"}, nullptr},
        {{"--export-save", "4", "run.json"}, "takes a save slot, 1, 2 or 3 (got '4')"},
        {{"--export-save", "run.json", "1"}, "takes a save slot"},
        {{"--import-save", "run.json", "0"}, "takes a save slot"},
        {{"--import-save", "run.json"}, "--import-save needs a file and a slot"},
        {{"--export-save"}, "--export-save needs a value"},
        {{"--export-save", "1", ""}, "takes a file"},
        {{"--export-save", "1", "a.json", "--import-save", "a.json", "2"}, "one at a time"},
        {{"--headless", "--frames", "3", "--import-save", "a.json", "2"},
         "takes --store PATH and no other option"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so text left by an earlier failure cannot satisfy a later one.
        std::string err;
        auto o = ParseCommandLine(c.args, err);
        if (!c.error) {
            EXPECT_TRUE(o.has_value()) << c.args[0] << ": " << err;
        } else {
            EXPECT_FALSE(o.has_value()) << c.args[0];
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
    std::string err;
    // The table only tells accepted from refused; this second parse checks that the values land in
    // the right options.
    auto o = ParseCommandLine({"--headless", "--scene", "2", "--frames", "10", "--dt", "0.05", "--seed", "7"},
                              err);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 10);
    EXPECT_FLOAT_EQ(o->dt, 0.05f);
    EXPECT_EQ(o->seed, 7u);
    // Kept as text, because --scene takes a number or a name such as MenuScene.
    EXPECT_EQ(o->scene, "2");
    // Ties the help text to the parser: an option that is added or renamed should be changed in
    // this list as well.
    for (const char* opt :
         {"--headless", "--scene", "--frames", "--dt", "--seed", "--store", "--input", "--dump",
          "--screenshot", "--bot", "--record", "--progress-fd", "--export-save", "--import-save"})
        EXPECT_NE(UsageText().find(opt), std::string::npos) << opt;
}

TEST(InputScriptTest, TouchesKeepTheirPhasesFrameByFrame) {
    InputScript script;
    std::string err;
    // The key events stand after the touch events although their frames are 2 and 4, so Feed has
    // to go by the frame number and not by the place in the list.
    ASSERT_TRUE(script.Parse(Json::parse(R"({ "events": [
        { "frame": 1, "touch": { "id": 3, "x": 100, "y": 50, "phase": "began" } },
        { "frame": 3, "touch": { "id": 3, "x": 120, "y": 60, "phase": "moved" } },
        { "frame": 5, "touch": { "id": 3, "x": 120, "y": 60, "phase": "ended" } },
        { "frame": 2, "keyDown": "W" },
        { "frame": 4, "keyUp": "W" } ] })"),
                             err))
        << err;
    // One state lives through all six frames, since phases, deltas and held keys depend on the
    // frame before.
    InputState in;
    std::vector<std::string> phases;
    std::vector<int> keys;
    for (int f = 1; f <= 6; ++f) {
        script.Feed(f, in);
        const Touch* t = in.FindTouch(3);
        // Indexed by the numeric value of the touch phase, so the order must match that enum.
        static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
        phases.push_back(t ? names[static_cast<int>(t->phase)] : "-");
        // W goes down in frame 2 and up in frame 4, so it counts as held in frames 2 and 3 and
        // already as released in frame 4.
        keys.push_back(in.GetKey("W") ? 1 : 0);
        if (f == 3) {
            // The touch moved from x 100 to x 120, a delta of 20, with no event in frame 2 to blur
            // it.
            EXPECT_FLOAT_EQ(t->deltaPosition.x, 20.0f);
            EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f);
        }
        // Closes the frame for the input state before the next Feed. Between them the two calls
        // must turn a touch without a new event from began to stationary, and drop it in the frame
        // after it ended, which gives the "-" of frame 6.
        FrameLoop::NextInputFrame(in);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "stationary", "moved", "stationary", "ended", "-"}));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 1, 0, 0, 0}));

    // Each text is valid JSON, so the refusal comes from the script's own checks: a missing frame,
    // an unknown phase, an unknown kind of event, a top level that is no object, an id that is
    // text, and a mouse "down" given as a number.
    for (const char* bad :
         {R"({ "events": [ { "touch": { "x": 1, "y": 2 } } ] })",
          R"({ "events": [ { "frame": 1, "touch": { "x": 1, "y": 2, "phase": "wiggle" } } ] })",
          R"({ "events": [ { "frame": 1, "jump": true } ] })", R"([1, 2])",
          R"({ "events": [ { "frame": 1, "touch": { "id": "thumb", "x": 1, "y": 2 } } ] })",
          R"({ "events": [ { "frame": 1, "mouse": { "position": [1, 2], "down": 1 } } ] })"}) {
        InputScript s;
        EXPECT_FALSE(s.Parse(Json::parse(bad), err)) << bad;
    }
}

// Coordinates far outside any screen or stick range would reach the sticks
// and the player's transform as non-finite values; the script is refused
// instead, naming the file, the entry and the field.
TEST(InputScriptTest, AbsurdCoordinatesAreRefusedNamingFileEntryAndField) {
    TempContent content;
    struct Case {
        const char* event;
        const char* error;  // nullptr: accepted
    };
    // Both sides of the limits are covered. Stick values of exactly -1 and 1 pass and 2 does not;
    // touches a little off the screen and negative ids pass. 1e39 is above the largest float,
    // about 3.4e38, and 3e9 is above the largest 32-bit int, 2147483647, so neither could be
    // stored.
    const Case cases[] = {
        {R"({ "frame": 2, "touch": { "x": 1e300, "y": 50 } })", "event 1: touch.x: 1e+300 is out of range"},
        {R"({ "frame": 2, "touch": { "x": 10, "y": -1.7e308, "phase": "moved" } })", "event 1: touch.y:"},
        {R"({ "frame": 2, "touch": { "x": "left", "y": 5 } })", "event 1: touch.x: expected a number"},
        {R"({ "frame": 2, "touch": { "id": 1e300, "x": 1, "y": 5 } })", "event 1: touch.id:"},
        {R"({ "frame": 2, "gamepad": { "left": [0, 2] } })", "event 1: gamepad.left[1]: 2 is out of range"},
        {R"({ "frame": 2, "gamepad": { "right": [-1e39, 0] } })", "event 1: gamepad.right[0]:"},
        {R"({ "frame": 2, "mouse": { "position": [1e300, 0] } })", "event 1: mouse.position.x:"},
        {R"({ "frame": 2, "mouse": { "position": [0, 0], "button": 3e9 } })", "event 1: mouse.button:"},
        {R"({ "frame": 2, "touch": { "id": -4, "x": -50, "y": 100000 } })", nullptr},
        {R"({ "frame": 2, "gamepad": { "left": [-1, 1], "right": [0.5, 0] } })", nullptr},
    };
    for (const Case& c : cases) {
        // A valid key event goes first, so the one under test has index 1, and the "event 1" in
        // the errors proves that the index is counted and not fixed.
        const std::string text =
            std::string(R"({ "events": [ { "frame": 1, "keyDown": "W" }, )") + c.event + "] }";
        content.Write("script.json", text);
        InputScript script;
        std::string err;
        const bool ok = script.Load(content.Path("script.json"), err);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.event << ": " << err;
            continue;
        }
        EXPECT_FALSE(ok) << c.event;
        // The message must begin with the path of the script; rfind with position 0 looks nowhere
        // else.
        EXPECT_EQ(err.rfind(content.Path("script.json") + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    // An array nested far deeper than any writer of its text could follow,
    // where a number belongs: refused by its kind, not written out.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& event :
         {R"({ "frame": 2, "touch": { "x": )" + deep + R"(, "y": 5 } })",
          R"({ "frame": 2, "touch": { "id": )" + deep + R"(, "x": 1, "y": 5 } })"}) {
        // No other event stands in front this time, so the error says event 0.
        content.Write("script.json", R"({ "events": [ )" + event + "] }");
        InputScript script;
        std::string err;
        EXPECT_FALSE(script.Load(content.Path("script.json"), err));
        // Only the first 200 characters are printed on failure, in case the message does contain
        // the nested text.
        EXPECT_NE(err.find("event 0: touch."), std::string::npos) << err.substr(0, 200);
        EXPECT_NE(err.find("an array"), std::string::npos) << err.substr(0, 200);
    }
}

class RunnerTest : public ::testing::Test {
  protected:
    // The objects are written in the order A, B, Button, and the dump checks below pick B by index
    // 1.
    void SetUp() override {
        content.Write("scenes.json", R"({ "scenes": [ { "name": "Walk", "file": "scenes/walk.json" } ] })");
        content.Write("scenes/walk.json", R"({ "name": "Walk", "objects": [
            { "name": "A", "components": [ { "type": "Wanderer" } ] },
            { "name": "B", "components": [ { "type": "Wanderer", "speed": 3 } ] },
            { "name": "Button", "components": [ { "type": "Linker" } ] } ] })");
    }
    // Runs the Walk scene for 50 frames and returns the dump file as text. Each call writes a file
    // of its own, dump-0.json, dump-1.json and so on, so the text read back cannot be left over
    // from an earlier run.
    std::string Run(uint64_t seed, const std::string& input = "") {
        RunOptions o;
        o.headless = true;
        o.contentDir = content.dir();
        o.scene = "Walk";
        o.frames = 50;
        o.seed = seed;
        o.inputPath = input;
        o.dumpPath = content.Path("dump-" + std::to_string(runs++) + ".json");
        EXPECT_EQ(RunHeadless(o), 0);
        return content.Read(o.dumpPath);
    }
    TempContent content;
    int runs = 0;
};

TEST_F(RunnerTest, SameSeedSameDumpByteForByte) {
    // Two runs share a seed and one differs. Equal text needs more than equal random numbers: a
    // wall-clock time, a memory address or an unstable order of objects in the dump would break it
    // as well.
    std::string a = Run(11), b = Run(11), c = Run(12);
    // Two empty dumps would also be equal, so that is ruled out first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed matters, so the comparison above means something";
    Json j = Json::parse(a);
    EXPECT_EQ(j["frame"], 50);
    ASSERT_EQ(j["objects"].size(), 3u);
    EXPECT_EQ(j["objects"][1]["path"], "B");
    EXPECT_EQ(j["objects"][1]["components"][0]["type"], "Wanderer");
    EXPECT_EQ(j["objects"][1]["components"][0]["fields"]["speed"], 3.0);
    EXPECT_TRUE(j["objects"][1].contains("localScale"));
}

TEST_F(RunnerTest, MissingFilesAndScenesAreClearErrors) {
    // One options object is reused and each step repairs the previous fault before it brings in
    // the next, so every failure has a single cause: an unknown scene, then a missing script, then
    // a missing content folder.
    RunOptions o;
    o.headless = true;
    o.contentDir = content.dir();
    o.frames = 1;
    o.scene = "Nowhere";
    EXPECT_NE(RunHeadless(o), 0);
    o.scene = "Walk";
    o.inputPath = content.Path("no-such-script.json");
    EXPECT_NE(RunHeadless(o), 0);
    o.inputPath.clear();
    o.contentDir = content.Path("missing");
    EXPECT_NE(RunHeadless(o), 0);
}

// A headless run advances by exactly its --dt, even past the 0.333 s cap of
// the measured (windowed) clock; the windowed clock keeps its cap.
TEST_F(RunnerTest, AHeadlessRunUsesExactlyItsFrameTime) {
    RunOptions o;
    o.headless = true;
    o.contentDir = content.dir();
    o.scene = "Walk";
    o.frames = 3;
    // Chosen above the cap, so the two clocks give different sums: three frames of 0.5 s make 1.5
    // s here, where capped frames would make 3 times 0.333, or 0.999 s.
    o.dt = 0.5f;
    o.dumpPath = content.Path("dt.json");
    ASSERT_EQ(RunHeadless(o), 0);
    Json j = Json::parse(content.Read(o.dumpPath));
    EXPECT_EQ(j["frame"], 3);
    EXPECT_NEAR(j["time"].get<double>(), 1.5, 1e-6);

    // Built without the headless and fixed-step settings, then given the same three frames of 0.5
    // s.
    Engine measured;  // the window's clock: a long frame counts 0.333 s
    measured.NewScene("Clock");
    measured.Start();
    measured.RunFrames(3, 0.5f);
    EXPECT_NEAR(measured.clock().time(), 0.999f, 1e-5f);
    // Real time is not capped, so it keeps the full 1.5 s while game time falls behind. Both 0.5
    // and 1.5 are exact in binary, which allows the strict comparison.
    EXPECT_DOUBLE_EQ(measured.clock().realtime(), 1.5);
}

TEST_F(RunnerTest, AFrameTimeThatIsNotPositiveFiniteAndAtMostASecondIsRefused) {
    // NaN needs a row of its own: it compares false with everything, so a test such as dt <= 0
    // alone would let it through.
    for (float dt : {0.0f, -0.02f, 5.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()}) {
        RunOptions o;
        o.headless = true;
        o.contentDir = content.dir();
        o.scene = "Walk";
        o.frames = 3;
        o.dt = dt;
        o.dumpPath = content.Path("refused.json");
        EXPECT_NE(RunHeadless(o), 0) << dt;
        // One path serves all the rows because no row may create the file. A run that failed only
        // after playing its frames and writing the dump would be caught here.
        EXPECT_FALSE(std::filesystem::exists(o.dumpPath)) << dt << ": nothing ran";
    }
}

// A source that plays while the game runs (the bot) is fed like a script,
// frame by frame, and --record keeps what it played with the frame numbers,
// as a script that replays it. Events that are no input are refused.
TEST_F(RunnerTest, AnInputSourceIsFedAndRecordedAsAScript) {
    RunOptions o;
    o.headless = true;
    o.contentDir = content.dir();
    o.scene = "Walk";
    o.frames = 4;
    o.recordPath = content.Path("record.json");
    std::vector<bool> spaceHeld;
    auto source = [&](Engine& e) {
        // Notes the key as it stands before the events returned by this same call are applied.
        // Space is sent down for frame 2 and up for frame 3, so the call for frame 3 is the only
        // one that sees it held.
        spaceHeld.push_back(e.input().GetKey("Space"));
        // The source is asked before the frame runs, so the frame it supplies is one past the
        // count so far.
        const int64_t next = e.clock().frameCount() + 1;
        // The events carry no frame number of their own; the recording has to add it.
        if (next == 2) return Json::parse(R"({"events": [{"keyDown": "Space"}]})");
        if (next == 3) return Json::parse(R"({"events": [{"keyUp": "Space"}, {"touch": {"x": 5, "y": 6}}]})");
        return Json{{"events", Json::array()}};
    };
    ASSERT_EQ(RunHeadless(o, source), 0);
    EXPECT_EQ(spaceHeld, (std::vector<bool>{false, false, true, false})) << "each frame sees its input fed";
    InputScript replay;
    std::string err;
    ASSERT_TRUE(replay.Load(o.recordPath, err)) << err;
    // The run had four frames, but the source gave nothing for the fourth, so the last recorded
    // event belongs to frame 3.
    EXPECT_EQ(replay.lastFrame(), 3);
    const Json rec = Json::parse(content.Read(o.recordPath));
    // One event from frame 2 and two from frame 3. The frame without events leaves no entry
    // behind, and events from one call keep their order, so the touch comes last.
    ASSERT_EQ(rec["events"].size(), 3u);
    EXPECT_EQ(rec["events"][0], Json::parse(R"({"frame": 2, "keyDown": "Space"})"));
    EXPECT_EQ(rec["events"][2]["frame"], 3);

    o.recordPath.clear();
    o.dumpPath = content.Path("bad-source.json");
    // An event from a source is checked like one in a script: a coordinate of 1e300 must end the
    // run with an error and leave no dump.
    auto bad = [](Engine&) { return Json::parse(R"({"events": [{"touch": {"x": 1e300, "y": 0}}]})"); };
    EXPECT_NE(RunHeadless(o, bad), 0);
    EXPECT_FALSE(std::filesystem::exists(o.dumpPath));
}

}  // namespace
}  // namespace wh::test
