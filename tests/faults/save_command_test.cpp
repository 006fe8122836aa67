// wildhood --export-save and --import-save as a player runs them: a slot goes
// out and comes back in another slot, and a file that fails a check leaves
// every file of the store's folder byte for byte as it was, with the reason
// on stderr and a failing exit code; while a game plays on the store, both
// leave it to that game.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "common/store.h"
#include "faults/fault_support.h"

namespace wh::faults {
namespace {

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto& f : fs::directory_iterator(dir)) files[f.path().filename().string()] = ReadAll(f.path());
    return files;
}

TEST(SaveCommands, ASlotGoesOutAndBackInAndARefusedFileChangesNothing) {
    TempDir dir("savecmd");
    const fs::path store = dir / "saves" / "progress.db";
    fs::create_directories(store.parent_path());
    {
        ProgressStore s(store.string());
        s.SelectSlot(3);
        s.SetInt("CHARACTER", 2);
        s.SetInt("CHARACTERLEVEL", 6);
        s.SetFloat("BUYUME_X", 0.9f);
    }
    const fs::path file = dir / "goose.json";
    GameExit out = RunGameToEnd(dir.path(), {"--export-save", "3", file.string(), "--store", store.string()});
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_NE(out.out.find("exported slot 3"), std::string::npos) << out.out;
    GameExit in = RunGameToEnd(dir.path(), {"--import-save", file.string(), "1", "--store", store.string()});
    ASSERT_EQ(in.code, 0) << in.err;
    {
        ProgressStore s(store.string());
        EXPECT_EQ(s.GetSlotInt(1, "CHARACTERLEVEL"), 6);
        EXPECT_FLOAT_EQ(s.GetSlotFloat(1, "BUYUME_X"), 0.9f);
        EXPECT_EQ(s.GetSlotInt(1, "CHARACTER"), 2);
    }

    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    const fs::path bad = dir / "bad.json";
    std::string edited = ReadAll(file);
    edited.replace(edited.find("\"CHARACTERLEVEL\": 6"), 19, "\"CHARACTERLEVEL\": 7");
    std::ofstream(bad) << edited;
    const Case cases[] = {
        {"an edited file", {"--import-save", bad.string(), "2"}, "checksum does not match"},
        {"no such file", {"--import-save", (dir / "none.json").string(), "2"}, "cannot read"},
        {"a folder", {"--import-save", dir.path().string(), "2"}, "not a regular file"},
        {"an empty slot exported", {"--export-save", "2", (dir / "two.json").string()}, "holds no game"},
    };
    const auto before = Snapshot(store.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.push_back("--store");
        args.push_back(store.string());
        GameExit e = RunGameToEnd(dir.path(), args);
        EXPECT_EQ(e.code, 1);
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
        EXPECT_EQ(Snapshot(store.parent_path()), before);
    }
    EXPECT_FALSE(fs::exists(dir / "two.json"));

    // While a game plays on the store, both are refused and it is left to
    // that game.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t game = StartGame(dir.path(),
                                 {"--headless", "--scene", "MenuScene", "--frames", "100000", "--store",
                                  store.string(), "--progress-fd", std::to_string(fds[1])},
                                 fds[1]);
    ::close(fds[1]);
    char buf[64];
    ASSERT_GT(::read(fds[0], buf, sizeof buf), 0) << "the game did not start";
    const fs::path side = dir / "side";
    fs::create_directories(side);
    GameExit busyIn = RunGameToEnd(side, {"--import-save", file.string(), "2", "--store", store.string()});
    GameExit busyOut =
        RunGameToEnd(side, {"--export-save", "1", (dir / "one.json").string(), "--store", store.string()});
    ::kill(game, SIGKILL);
    WaitGame(game, dir.path());
    ::close(fds[0]);
    EXPECT_EQ(busyIn.code, 1);
    EXPECT_NE(busyIn.err.find("another running Wildhood"), std::string::npos) << busyIn.err;
    EXPECT_EQ(busyOut.code, 1);
    EXPECT_NE(busyOut.err.find("another running Wildhood"), std::string::npos) << busyOut.err;
    ProgressStore after(store.string());
    EXPECT_FALSE(after.SlotInUse(2));
}

}  // namespace
}  // namespace wh::faults
