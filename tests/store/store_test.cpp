// Progress store: the value contract, durability across reopen and SIGKILL,
// files that are not ours (moved aside unchanged), a second game on the same
// file, verbatim keys, and a WAL that stays small over minutes of frames.
#include "common/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "store/store_fixture.h"

namespace fs = std::filesystem;
using namespace wh;

using namespace wh::store_test;

// Writes values through a ProgressStore, lets the end of an inner scope close it, and reopens the
// same path to see what reached the disk. The order matters: an open store holds its file, so a
// reader opened before the writer is gone would come up busy and see none of its values. The
// engine tests reach the store with ProgressStore::Of and leave the commit to Engine::Frame. Where
// a second process is needed, the test forks and runs its own binary again on one disabled test,
// passing the path through the environment.
TEST(ProgressStore, AbsentKeysAndKinds) {
    ProgressStore s(":memory:");
    EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 0);
    EXPECT_EQ(s.GetFloat("BUYUME_X"), 0.0f);
    // Checked after the reads above, so a read that created the key with its zero would be caught.
    EXPECT_FALSE(s.HasKey("CHARACTERLEVEL"));

    // A key holds one value of one kind, so each case reads K both ways. Reading through the other
    // kind gives zero and not a conversion: 1.5f read as an int is 0, not 1, and 7 read as a float
    // is 0.0f, not 7.
    struct Case {
        const char* what;
        std::function<void(ProgressStore&)> write;
        int wantInt;
        float wantFloat;
    };
    const Case cases[] = {
        {"int", [](ProgressStore& p) { p.SetInt("K", 7); }, 7, 0.0f},
        {"float", [](ProgressStore& p) { p.SetFloat("K", 0.7f); }, 0, 0.7f},
        {"int then float replaces the kind",
         [](ProgressStore& p) {
             p.SetInt("K", 3);
             p.SetFloat("K", 1.5f);
         },
         0, 1.5f},
        {"float then int replaces the kind",
         [](ProgressStore& p) {
             p.SetFloat("K", 1.5f);
             p.SetInt("K", -4);
         },
         -4, 0.0f},
        {"extremes", [](ProgressStore& p) { p.SetInt("K", std::numeric_limits<int>::min()); },
         std::numeric_limits<int>::min(), 0.0f},
        {"deleted reads absent",
         [](ProgressStore& p) {
             p.SetInt("K", 9);
             p.DeleteKey("K");
         },
         0, 0.0f},
    };
    for (const Case& c : cases) {
        // A new store for each case, because a K left by the case before could hide a write that
        // did nothing.
        ProgressStore p(":memory:");
        c.write(p);
        EXPECT_EQ(p.GetInt("K"), c.wantInt) << c.what;
        EXPECT_EQ(p.GetFloat("K"), c.wantFloat) << c.what;
    }
}

TEST(ProgressStore, ValuesKindsAndOddKeysSurviveReopen) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    const std::string odd = "Robert'); DROP TABLE progress;--\"x\"; ' OR 1=1";
    // The explicit length of 3 keeps the NUL and the b; built from the literal alone the string
    // would end at the NUL and be just "a". The HasKey("a") check after the reopen relies on this
    // to show that the key was not cut short.
    const std::string withNul("a\0b", 3);
    {
        ProgressStore s(path);
        EXPECT_TRUE(s.durable());
        s.SetInt("CHARACTERLEVEL", 5);
        s.SetFloat("BUYUME_X", 0.8f);
        s.SetInt("SWITCH", 1);
        s.SetFloat("SWITCH", 2.25f);  // replaces value and kind
        s.SetInt(odd, 42);
        s.SetInt(withNul, 3);
        s.SetInt("gone", 1);
        ASSERT_TRUE(s.Commit());
        // The key was committed just above, so this delete has to take a stored value out of the
        // file, not merely cancel a waiting write.
        s.DeleteKey("gone");
        s.SetInt("QUEST10COUNT", 2);  // committed by the close
    }
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 5);
    EXPECT_FLOAT_EQ(r.GetFloat("BUYUME_X"), 0.8f);
    // SWITCH was first the int 1 and then the float 2.25f. A zero here shows that the kind in the
    // file followed the last write along with the value.
    EXPECT_EQ(r.GetInt("SWITCH"), 0);
    EXPECT_EQ(r.GetFloat("SWITCH"), 2.25f);
    EXPECT_EQ(r.GetInt(odd), 42);
    EXPECT_EQ(r.GetInt(withNul), 3);
    EXPECT_FALSE(r.HasKey("a"));
    EXPECT_FALSE(r.HasKey("gone"));
    EXPECT_EQ(r.GetInt("QUEST10COUNT"), 2);
}

TEST(ProgressStore, EngineCommitsAtTheEndOfEachFrame) {
    TempDir dir;
    EngineConfig cfg;
    cfg.storePath = dir.File("p.db");
    {
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        ProgressStore* s = ProgressStore::Of(engine);
        ASSERT_NE(s, nullptr);
        s->SetInt("A", 1);
        EXPECT_EQ(s->pendingCount(), 1);
        // The commit happens inside Frame, so the count falls from 1 to 0 without a Commit call in
        // the test.
        engine.Frame(0.02f);
        EXPECT_EQ(s->pendingCount(), 0);
        s->SetInt("A", 1);  // unchanged: nothing to write
        EXPECT_EQ(s->pendingCount(), 0);
    }
    ProgressStore r(cfg.storePath);
    EXPECT_EQ(r.GetInt("A"), 1);
}

namespace {

// A database another program left with its latest changes still in its WAL
// file (it was killed or is still open): the pair is copied to `path` while
// the writer's connection is open, so nothing is checkpointed.
void WriteForeignWalPair(const std::string& path) {
    // The scratch file lies in the same folder as the target, so it must be gone before the caller
    // takes its snapshot, or it would be counted among the other program's files.
    const std::string scratch = path + ".scratch";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the table and its row stay in the -wal file, and the main
    // file alone does not show them.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                           "INSERT INTO notes(body) VALUES('water the plants');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both copies must come before sqlite3_close. Closing the last connection folds the WAL into
    // the main file and deletes it, which would leave nothing to copy and turn this into an
    // ordinary one-file database.
    fs::copy_file(scratch, path);
    fs::copy_file(scratch + "-wal", path + "-wal");
    sqlite3_close(db);
    fs::remove(scratch);
    // The close has normally deleted this file already; fs::remove returns false for a missing
    // file and does not throw.
    fs::remove(scratch + "-wal");
}

}  // namespace

// Each case builds a file, opens a store on its path and compares the folder before and after. The
// old files must survive under a new name, and the store must still work at the original path.
TEST(ProgressStore, FileThatIsNotOursIsMovedAsideUnchanged) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Returns a maker that owns its copy of the bytes, since the parameter is gone by the time the
    // case runs. The temporary stream closes at the end of its statement, so the file is complete
    // before the store opens it.
    auto bytes = [](std::string b) {
        return [b](const std::string& path) { std::ofstream(path, std::ios::binary) << b; };
    };
    // The first two cases fail as SQLite files, the rest are valid databases that fail as ours. In
    // the damaged one the length of 16 keeps the NUL that ends the SQLite signature, and 4080
    // filler bytes bring the file to 4096.
    const Case cases[] = {
        {"text", bytes("this is my shopping list; eggs, milk\n")},
        {"damaged sqlite header", bytes(std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f'))},
        {"another program's database",
         [](const std::string& p) {
             RawExec(p, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');");
         }},
        {"another program's WAL database",
         [](const std::string& p) {
             // RawExec closes the sole connection, so SQLite folds the WAL away and one file
             // remains whose header still says WAL mode. The next case covers the pair of files.
             RawExec(p, "PRAGMA journal_mode=WAL; PRAGMA application_id=1234; CREATE TABLE t(a);");
         }},
        {"another program's database with its changes in the WAL", WriteForeignWalPair},
        {"a progress table of another program",
         [](const std::string& p) {
             // The columns are exactly ours but the application id is not set, so the table's
             // shape alone must not be enough. Its A holds 1, which the GetInt("A") check below
             // would show if the file were read.
             RawExec(p, std::string(kOurTable) + "; INSERT INTO progress VALUES('A', 0, 1);");
         }},
        {"our application id on a table of other columns",
         [](const std::string& p) {
             // The reverse of the case above: the id matches but the columns do not. Together with
             // the next case it shows that a store needs both the id and the expected table to be
             // accepted.
             RawExec(p, "PRAGMA application_id=" + std::to_string(kOurApplicationId) +
                            "; CREATE TABLE progress(key TEXT PRIMARY KEY, amount REAL);");
         }},
        {"our application id without the table",
         [](const std::string& p) {
             RawExec(p, "PRAGMA application_id=" + std::to_string(kOurApplicationId) +
                            "; CREATE TABLE other(a);");
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("progress.db");
        c.make(path);
        const auto before = dir.Snapshot();
        // Created before the store, because the move and its message happen while the store opens.
        LogCapture log;
        {
            // The store closes before the next snapshot. The size check below has room for
            // progress.db and the moved files, so a -wal file of the new store still lying there
            // would fail it.
            ProgressStore s(path);
            EXPECT_TRUE(s.durable()) << c.what;
            EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 0) << c.what;
            EXPECT_EQ(s.GetInt("A"), 0) << c.what << ": nothing of the other file is read";
            s.SetInt("CHARACTERLEVEL", 2);
        }
        EXPECT_EQ(log.Count("moved it to"), 1) << c.what;
        // Every file of the other program is there, renamed, byte for byte;
        // nothing else but our new store.
        std::string aside;
        for (auto& [name, content] : dir.Snapshot()) {
            // Finds the new name of the main file. A moved WAL begins with the same prefix and is
            // skipped, because the names expected below are built from the main file's name.
            if (name.rfind("progress.db.bad-", 0) == 0 && name.find("-wal") == std::string::npos)
                aside = name;
        }
        if (aside.empty()) {
            ADD_FAILURE() << c.what << ": not moved aside";
            continue;
        }
        std::map<std::string, std::string> want;
        // Carries the suffix after progress.db over to the new name: progress.db becomes the aside
        // name itself, and progress.db-wal becomes that name plus -wal. The moved WAL thus still
        // belongs to its database when SQLite opens it.
        for (auto& [name, content] : before)
            want[aside + name.substr(std::string("progress.db").size())] = content;
        auto after = dir.Snapshot();
        after.erase("progress.db");
        EXPECT_EQ(after.size(), want.size()) << c.what;
        for (auto& [name, content] : want) {
            auto it = after.find(name);
            if (it == after.end())
                ADD_FAILURE() << c.what << ": " << name << " is missing";
            else
                EXPECT_TRUE(it->second == content) << c.what << ": " << name << " is not untouched";
        }
        ProgressStore r(path);
        EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 2) << c.what;
    }
}

// Stores made before the application id was written at creation: a run
// killed early left the id, the table and the values in the WAL only.
TEST(ProgressStore, EarlyStoreWithEverythingStillInItsWalIsRead) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    const std::string scratch = dir.File("scratch.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    // The table, the id and the value are all written after the switch to WAL with checkpoints
    // off, so the main file has none of them. A check that looked at the main file's bytes alone
    // would take this store for a foreign one.
    ASSERT_EQ(
        sqlite3_exec(db,
                     ("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; " + std::string(kOurTable) +
                      "; PRAGMA application_id=" + std::to_string(kOurApplicationId) +
                      "; INSERT INTO progress VALUES('CHARACTERLEVEL', 0, 4);")
                         .c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Copied while the writer is still open, for closing it would fold the WAL into scratch.db and
    // the case under test would be lost.
    fs::copy_file(scratch, path);
    fs::copy_file(scratch + "-wal", path + "-wal");
    sqlite3_close(db);
    LogCapture log;
    {
        ProgressStore s(path);
        EXPECT_TRUE(s.durable());
        EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 4);
        s.SetInt("CURRENTXP", 9);
    }
    EXPECT_FALSE(log.Contains("moved it to"));
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 4);
    EXPECT_EQ(r.GetInt("CURRENTXP"), 9);
}

TEST(ProgressStore, DamagedStoreOfOursIsMovedAsideUnchanged) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        ProgressStore s(path);
        // Enough keys to spread the table over several pages; the size check below makes sure
        // there is something to damage after the first page.
        for (int i = 0; i < 400; ++i) s.SetInt("QUEST" + std::to_string(i) + "COUNT", i);
        ASSERT_TRUE(s.Commit());
    }
    // Scribble over the pages after the first one, as a failing disk would.
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    // Bytes 16 and 17 of an SQLite header hold the page size, high byte first: 0x10 and 0x00 give
    // 4096.
    const size_t pageSize =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    ASSERT_GT(bytes.size(), 3 * pageSize);
    // Starting at pageSize leaves the whole first page intact, header included, so the damage
    // cannot be noticed from the header alone.
    for (size_t i = pageSize; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    LogCapture log;
    {
        ProgressStore s(path);
        EXPECT_EQ(s.GetInt("QUEST1COUNT"), 0);
    }
    EXPECT_EQ(log.Count("moved it to"), 1);
    int aside = 0;
    for (auto& [name, content] : dir.Snapshot())
        if (name.rfind("progress.db.bad-", 0) == 0) {
            ++aside;
            EXPECT_TRUE(content == bytes) << "the damaged file is kept as it was";
        }
    EXPECT_EQ(aside, 1);
}

TEST(ProgressStore, SecondGameOnTheSameFileIsToldAndDoesNotWrite) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        ProgressStore first(path);
        first.SetInt("LEVEL", 3);
        ASSERT_TRUE(first.Commit());
        LogCapture log;
        {
            ProgressStore second(path);
            EXPECT_FALSE(second.durable());
            EXPECT_TRUE(second.busy());
            EXPECT_TRUE(log.Contains("in use by another running Wildhood"));
            // A busy store still takes writes and reads them back, and Commit still returns true,
            // so the game can go on; the 3 read after the reopen shows that 99 never reached the
            // file.
            second.SetInt("LEVEL", 99);  // kept in memory only
            EXPECT_EQ(second.GetInt("LEVEL"), 99);
            EXPECT_TRUE(second.Commit());
        }
        first.SetInt("XP", 10);
        EXPECT_TRUE(first.Commit());
    }
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("LEVEL"), 3);
    EXPECT_EQ(r.GetInt("XP"), 10);
}

// Run (disabled otherwise) by SecondProcessFindsTheFileBusy: another game
// process opening a store that is in use.
TEST(ProgressStoreChild, DISABLED_OpenBusyStore) {
    const char* path = std::getenv("WH_STORE_CHILD_PATH");
    // Running the disabled tests by hand leaves the variable unset, and the test then skips
    // instead of opening a null path.
    if (!path) GTEST_SKIP() << "only run by SecondProcessFindsTheFileBusy";
    LogCapture log;
    ProgressStore s(path);
    EXPECT_TRUE(s.busy());
    EXPECT_EQ(s.GetInt("LEVEL"), 0) << "nothing of the other game's file is read";
    s.SetInt("LEVEL", 99);
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(log.Count("in use by another running Wildhood"), 1);
}

TEST(ProgressStore, SecondProcessFindsTheFileBusy) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        ProgressStore first(path);
        first.SetInt("LEVEL", 3);
        ASSERT_TRUE(first.Commit());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child goes straight to execl and never touches its copy of the open store, as an
        // SQLite connection must not be used across a fork. The new process then opens the path
        // from scratch, like a separately started game.
        if (pid == 0) {
            setenv("WH_STORE_CHILD_PATH", path.c_str(), 1);
            execl("/proc/self/exe", "child", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=ProgressStoreChild.DISABLED_OpenBusyStore", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the destructors
            // and exit handlers copied from the parent, and 127 fails the status check below.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed";
        first.SetInt("XP", 1);
        EXPECT_TRUE(first.Commit()) << "the first game keeps saving";
    }
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("LEVEL"), 3);
    EXPECT_EQ(r.GetInt("XP"), 1);
}

TEST(ProgressStore, WalFileStaysSmallOverMinutesOfFrames) {
    TempDir dir;
    EngineConfig cfg;
    cfg.storePath = dir.File("progress.db");
    const std::string wal = cfg.storePath + "-wal";
    Engine engine(cfg);
    engine.NewScene("S");
    engine.Start();
    ProgressStore* s = ProgressStore::Of(engine);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 40; ++k) s->SetInt("QUEST" + std::to_string(k) + "COUNT", k);
    // Two minutes at 60 frames a second, each frame changing the time of day
    // and now and then a counter, as the game scene does.
    uintmax_t largest = 0;
    for (int frame = 1; frame <= 7200; ++frame) {
        s->SetFloat("CURRENTTIME", frame * 1e-4f);
        // Since frame is a multiple of 10 here, frame % 40 is 0, 10, 20 or 30, so four counters
        // take turns; frame 50 writes QUEST10COUNT.
        if (frame % 10 == 0) s->SetInt("QUEST" + std::to_string(frame % 40) + "COUNT", frame);
        engine.Frame(1.0f / 60);
        std::error_code ec;
        uintmax_t size = fs::file_size(wal, ec);
        // On an error file_size returns the largest uintmax_t, so without this test a single
        // missing WAL file would ruin the maximum.
        if (!ec) largest = std::max(largest, size);
    }
    EXPECT_GT(largest, 0u) << "the store commits through its WAL";
    EXPECT_LT(largest, 512u * 1024) << "the WAL is folded into the store as the game goes";
    EXPECT_EQ(s->pendingCount(), 0);
}

// ---- crash durability -------------------------------------------------------

namespace {

// What frame n writes: a frame counter, a float and a rotating key, so a
// half-written frame would show as a mismatch between them.
void WriteFrame(ProgressStore& s, int n) {
    // Frame 9 writes FRAME 9, HALF 4.5 and K2 9. The seven K keys keep the traces of the last
    // seven frames, so a lost earlier frame shows too.
    s.SetInt("FRAME", n);
    s.SetFloat("HALF", n * 0.5f);
    s.SetInt("K" + std::to_string(n % 7), n);
}

class FrameWriter : public Component {
    WH_COMPONENT(FrameWriter, Component)
  public:
    void Update() override {
        // Counted up before the write, so the first update writes frame 1 and matches the i + 1
        // that the child reports.
        ++frame;
        WriteFrame(*ProgressStore::Of(engine()), frame);
    }
    int frame = 0;
};
WH_REGISTER_COMPONENT(FrameWriter);
void FrameWriter::Describe(ClassBuilder&) {}

}  // namespace

// Run (disabled otherwise) as a child process by the crash test: runs frames until killed and
// reports every completed frame on the pipe named by WH_STORE_CHILD_FD.
TEST(ProgressStoreChild, DISABLED_WriteFramesUntilKilled) {
    const char* path = std::getenv("WH_STORE_CHILD_PATH");
    const char* fd = std::getenv("WH_STORE_CHILD_FD");
    if (!path || !fd) GTEST_SKIP() << "only run by the crash test";
    int out = std::atoi(fd);
    EngineConfig cfg;
    cfg.storePath = path;
    Engine engine(cfg);
    engine.NewScene("Crash").CreateObject("Writer")->AddComponent<FrameWriter>();
    engine.Start();
    for (int i = 0; i < 1000000; ++i) {
        engine.Frame(0.02f);
        int n = i + 1;
        // The report goes out after Frame has returned, and therefore after its commit. Reported
        // the other way round, a kill in between would look like a lost frame.
        if (write(out, &n, sizeof n) != sizeof n) break;
    }
}

TEST(ProgressStore, KilledMidRunLosesNoCompletedFrame) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            setenv("WH_STORE_CHILD_PATH", path.c_str(), 1);
            setenv("WH_STORE_CHILD_FD", std::to_string(fds[1]).c_str(), 1);
            execl("/proc/self/exe", "child", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=ProgressStoreChild.DISABLED_WriteFramesUntilKilled",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must give up its own write end, or the read loop after the kill would never
        // see the end of the pipe and would hang.
        close(fds[1]);
        int last = 0, n = 0;
        // The rounds kill after 40, 77 and 114 reported frames, so the runs end at different
        // points of the rotating keys.
        const int killAfter = 40 + round * 37;
        while (last < killAfter && read(fds[0], &n, sizeof n) == sizeof n) last = n;
        ASSERT_EQ(last, killAfter) << "child stopped early";
        usleep(200 * (round + 1));  // kill somewhere inside a later frame
        // Reports already in the pipe outlive the child. They are drained afterwards, so that last
        // is the newest frame the child had reported and not just killAfter.
        kill(pid, SIGKILL);
        while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        ProgressStore r(path);
        int frame = r.GetInt("FRAME");
        // Every frame reported complete is there; at most the frame in
        // progress (committed but not yet reported) may be there too.
        EXPECT_GE(frame, last) << "round " << round;
        EXPECT_LE(frame, last + 1) << "round " << round;
        ProgressStore want(":memory:");
        // Replays the same frames in memory to get the expected keys. If FRAME is 9, K0 is 7, K1
        // is 8, K2 is 9 and K3 is still 3.
        for (int f = 1; f <= frame; ++f) WriteFrame(want, f);
        EXPECT_EQ(r.GetFloat("HALF"), want.GetFloat("HALF"));
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(r.GetInt("K" + std::to_string(k)), want.GetInt("K" + std::to_string(k)))
                << "round " << round << " key K" << k;
        // The next round starts from this file: the writer counts from 1
        // again, which the checks above allow for.
        std::error_code ec;
        fs::remove(path, ec);
        // The WAL goes together with the main file, as SQLite finds it by name and a leftover one
        // would lie beside the next round's new database.
        fs::remove(path + "-wal", ec);
    }
}
