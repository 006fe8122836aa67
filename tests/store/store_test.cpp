// Progress store: the value contract, durability across reopen and SIGKILL,
// files that are not ours, a second game on the same file, verbatim keys.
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

namespace fs = std::filesystem;
using namespace wh;

namespace {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "wh_store_XXXXXX").string();
        char* p = mkdtemp(tmpl.data());
        EXPECT_NE(p, nullptr);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

TEST(ProgressStore, AbsentKeysAndKinds) {
    ProgressStore s(":memory:");
    EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 0);
    EXPECT_EQ(s.GetFloat("BUYUME_X"), 0.0f);
    EXPECT_FALSE(s.HasKey("CHARACTERLEVEL"));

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
        s.DeleteKey("gone");
        s.SetInt("QUEST10COUNT", 2);  // committed by the close
    }
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 5);
    EXPECT_FLOAT_EQ(r.GetFloat("BUYUME_X"), 0.8f);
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
        engine.Frame(0.02f);
        EXPECT_EQ(s->pendingCount(), 0);
        s->SetInt("A", 1);  // unchanged: nothing to write
        EXPECT_EQ(s->pendingCount(), 0);
    }
    ProgressStore r(cfg.storePath);
    EXPECT_EQ(r.GetInt("A"), 1);
}

TEST(ProgressStore, FileThatIsNotOursIsMovedAside) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "this is my shopping list; eggs, milk\n"},
        {"damaged sqlite header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("progress.db");
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        LogCapture log;
        {
            ProgressStore s(path);
            EXPECT_TRUE(s.durable()) << c.what;
            EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 0) << c.what;
            s.SetInt("CHARACTERLEVEL", 2);
        }
        EXPECT_EQ(log.Count("moved it to"), 1) << c.what;
        int asideFiles = 0;
        for (auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename().string().rfind("progress.db.bad-", 0) == 0 &&
                e.path().filename().string().find("-wal") == std::string::npos) {
                ++asideFiles;
                std::ifstream in(e.path(), std::ios::binary);
                std::string kept((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(kept, c.bytes) << c.what << ": the old file is kept untouched";
            }
        }
        EXPECT_EQ(asideFiles, 1) << c.what;
        ProgressStore r(path);
        EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 2) << c.what;
    }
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
        if (pid == 0) {
            setenv("WH_STORE_CHILD_PATH", path.c_str(), 1);
            execl("/proc/self/exe", "child", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=ProgressStoreChild.DISABLED_OpenBusyStore", static_cast<char*>(nullptr));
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

// ---- crash durability -------------------------------------------------------

namespace {

// What frame n writes: a frame counter, a float and a rotating key, so a
// half-written frame would show as a mismatch between them.
void WriteFrame(ProgressStore& s, int n) {
    s.SetInt("FRAME", n);
    s.SetFloat("HALF", n * 0.5f);
    s.SetInt("K" + std::to_string(n % 7), n);
}

class FrameWriter : public Component {
    WH_COMPONENT(FrameWriter, Component)
  public:
    void Update() override {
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
        close(fds[1]);
        int last = 0, n = 0;
        const int killAfter = 40 + round * 37;
        while (last < killAfter && read(fds[0], &n, sizeof n) == sizeof n) last = n;
        ASSERT_EQ(last, killAfter) << "child stopped early";
        usleep(200 * (round + 1));  // kill somewhere inside a later frame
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
        for (int f = 1; f <= frame; ++f) WriteFrame(want, f);
        EXPECT_EQ(r.GetFloat("HALF"), want.GetFloat("HALF"));
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(r.GetInt("K" + std::to_string(k)), want.GetInt("K" + std::to_string(k)))
                << "round " << round << " key K" << k;
        // The next round starts from this file: the writer counts from 1
        // again, which the checks above allow for.
        std::error_code ec;
        fs::remove(path, ec);
        fs::remove(path + "-wal", ec);
    }
}
