// Progress store on a disk that cannot take writes (full, or a read-only file
// or folder): the player's store stays where it is, the game plays on from
// memory with a notice in the log and on screen, and the changes are saved
// once the disk takes them again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/engine.h"
#include "common/log.h"
#include "common/store.h"
#include "engine/gui/gui_module.h"
#include "screen_text.h"
#include "store/store_fixture.h"

using wh::test::ScreenShows;

using namespace wh;
using namespace wh::store_test;

namespace {

// The ways a disk refuses writes, all real: a full disk is a file-size limit
// of this process (writes past it fail as on a full disk); a read-only file
// or folder is its mode, which binds only a user other than root, so as root
// those cases run in a child process that has become the user "nobody".
enum class Refusal { FullDisk, ReadOnlyFile, ReadOnlyFolder };

const char* Name(Refusal r) {
    switch (r) {
        case Refusal::FullDisk:
            return "full disk";
        case Refusal::ReadOnlyFile:
            return "read-only file";
        case Refusal::ReadOnlyFolder:
            return "read-only folder";
    }
    return "?";
}

class DiskRefusesWrites {
  public:
    DiskRefusesWrites(Refusal r, const std::string& dir) : refusal_(r), dir_(dir) {
        switch (refusal_) {
            case Refusal::FullDisk: {
                getrlimit(RLIMIT_FSIZE, &saved_);
                oldHandler_ = signal(SIGXFSZ, SIG_IGN);
                rlimit tiny = saved_;
                tiny.rlim_cur = 1024;
                setrlimit(RLIMIT_FSIZE, &tiny);
                break;
            }
            case Refusal::ReadOnlyFile:
                chmod((dir_ + "/progress.db").c_str(), 0444);
                break;
            case Refusal::ReadOnlyFolder:
                chmod(dir_.c_str(), 0555);
                break;
        }
    }
    ~DiskRefusesWrites() { Lift(); }
    void Lift() {
        if (lifted_) return;
        lifted_ = true;
        switch (refusal_) {
            case Refusal::FullDisk:
                setrlimit(RLIMIT_FSIZE, &saved_);
                signal(SIGXFSZ, oldHandler_);
                break;
            case Refusal::ReadOnlyFile:
                chmod((dir_ + "/progress.db").c_str(), 0644);
                break;
            case Refusal::ReadOnlyFolder:
                chmod(dir_.c_str(), 0755);
                break;
        }
    }

  private:
    Refusal refusal_;
    std::string dir_;
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
    bool lifted_ = false;
};

int FilesMovedAside(const std::string& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".bad-") != std::string::npos) ++n;
    return n;
}

size_t FileCount(const std::string& dir) {
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

void WriteHealthyStore(const std::string& path) {
    ProgressStore s(path);
    s.SetInt("CHARACTERLEVEL", 5);
    s.SetFloat("BUYUME_X", 0.8f);
    ASSERT_TRUE(s.Commit());
}

// The player's store on a disk that refuses writes: read, played from
// memory, left as it is, and saved once the disk takes writes again.
void HealthyStoreScenario(Refusal refusal, const std::string& dir) {
    const std::string path = dir + "/progress.db";
    const std::string before = ReadBytes(path);
    LogCapture log;
    {
        DiskRefusesWrites disk(refusal, dir);
        ProgressStore s(path);
        EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 5) << Name(refusal) << ": the player's progress is read";
        EXPECT_FLOAT_EQ(s.GetFloat("BUYUME_X"), 0.8f) << Name(refusal);
        s.SetInt("CHARACTERLEVEL", 6);
        s.SetInt("CURRENTXP", 30);
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(s.Commit()) << Name(refusal);
        EXPECT_EQ(s.pendingCount(), 2) << Name(refusal) << ": the changes are kept for later";
        EXPECT_FALSE(s.saveNotice().empty()) << Name(refusal);
        EXPECT_EQ(log.Count("cannot save"), 1) << Name(refusal) << ": said once, not every frame";
        EXPECT_EQ(FilesMovedAside(dir), 0) << Name(refusal);
        EXPECT_TRUE(ReadBytes(path) == before) << Name(refusal);

        disk.Lift();
        EXPECT_TRUE(s.Commit()) << Name(refusal);
        EXPECT_EQ(s.pendingCount(), 0) << Name(refusal);
        EXPECT_TRUE(s.saveNotice().empty()) << Name(refusal);
        EXPECT_TRUE(log.Contains("saved again")) << Name(refusal);
        s.SetInt("CURRENTDAY", 2);
    }
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 6) << Name(refusal);
    EXPECT_EQ(r.GetInt("CURRENTXP"), 30) << Name(refusal);
    EXPECT_EQ(r.GetInt("CURRENTDAY"), 2) << Name(refusal);
    EXPECT_FLOAT_EQ(r.GetFloat("BUYUME_X"), 0.8f) << Name(refusal);
}

// No store yet, on a disk that refuses writes: none is made (and nothing
// else), the changes wait, and the store is made once the disk takes writes.
void NewStoreScenario(Refusal refusal, const std::string& dir) {
    const std::string path = dir + "/progress.db";
    LogCapture log;
    {
        DiskRefusesWrites disk(refusal, dir);
        ProgressStore s(path);
        s.SetInt("FIRSTPLAY", 1);
        s.DeleteAll();
        s.SetInt("CHARACTERLEVEL", 1);
        EXPECT_FALSE(s.Commit()) << Name(refusal);
        EXPECT_FALSE(s.saveNotice().empty()) << Name(refusal);
        EXPECT_EQ(FileCount(dir), 0u) << Name(refusal);
        disk.Lift();
        EXPECT_TRUE(s.Commit()) << Name(refusal);
        EXPECT_TRUE(s.durable()) << Name(refusal);
    }
    EXPECT_EQ(FileCount(dir), 1u) << Name(refusal) << ": the store and nothing else";
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 1) << Name(refusal);
    EXPECT_FALSE(r.HasKey("FIRSTPLAY")) << Name(refusal);
}

// Runs a read-only scenario where file modes bind: here, or as root in a
// child that has become "nobody" and owns the folder.
void RunWhereModesBind(Refusal refusal, bool newStore, const std::string& dir) {
    if (geteuid() != 0) {
        newStore ? NewStoreScenario(refusal, dir) : HealthyStoreScenario(refusal, dir);
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    for (auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(chown(e.path().c_str(), uid, gid), 0);
    ASSERT_EQ(chown(dir.c_str(), uid, gid), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        setenv("WH_STORE_CHILD_DIR", dir.c_str(), 1);
        setenv("WH_STORE_CHILD_CASE", std::to_string(static_cast<int>(refusal) * 2 + newStore).c_str(), 1);
        execl("/proc/self/exe", "child", "--gtest_also_run_disabled_tests",
              "--gtest_filter=ProgressStoreDiskChild.DISABLED_ReadOnlyScenario", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 126) GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << Name(refusal) << ": the child's checks failed";
}

}  // namespace

// Run (disabled otherwise) by RunWhereModesBind as the user nobody.
TEST(ProgressStoreDiskChild, DISABLED_ReadOnlyScenario) {
    const char* dir = std::getenv("WH_STORE_CHILD_DIR");
    const char* which = std::getenv("WH_STORE_CHILD_CASE");
    if (!dir || !which) GTEST_SKIP() << "only run by the read-only store tests";
    const int c = std::atoi(which);
    const auto refusal = static_cast<Refusal>(c / 2);
    c % 2 ? NewStoreScenario(refusal, dir) : HealthyStoreScenario(refusal, dir);
}

TEST(ProgressStoreDisk, HealthyStoreIsKeptPlayedFromMemoryAndSavedWhenTheDiskTakesWritesAgain) {
    for (Refusal refusal : {Refusal::FullDisk, Refusal::ReadOnlyFile, Refusal::ReadOnlyFolder}) {
        TempDir dir;
        WriteHealthyStore(dir.File("progress.db"));
        if (refusal == Refusal::FullDisk)
            HealthyStoreScenario(refusal, dir.path());
        else
            RunWhereModesBind(refusal, false, dir.path());
    }
}

TEST(ProgressStoreDisk, NewStoreIsMadeWhenTheDiskTakesWritesAgain) {
    for (Refusal refusal : {Refusal::FullDisk, Refusal::ReadOnlyFolder}) {
        TempDir dir;
        if (refusal == Refusal::FullDisk)
            NewStoreScenario(refusal, dir.path());
        else
            RunWhereModesBind(refusal, true, dir.path());
    }
}

// The notice the player sees: the same path for a file another game holds
// and for a disk that cannot take writes; it goes once saving works again.
TEST(ProgressStoreDisk, TheScreenSaysWhenProgressIsNotSaved) {
    TempDir dir;
    EngineConfig cfg;
    cfg.storePath = dir.File("progress.db");
    WriteHealthyStore(cfg.storePath);
    {
        LogCapture log;
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        ProgressStore* s = ProgressStore::Of(engine);
        ASSERT_NE(s, nullptr);
        engine.Frame(0.02f);
        EXPECT_FALSE(ScreenShows(engine, "not being saved"));
        DiskRefusesWrites disk(Refusal::FullDisk, dir.path());
        s->SetInt("CHARACTERLEVEL", 7);
        engine.Frame(0.02f);
        EXPECT_TRUE(ScreenShows(engine, "not being saved"));
        EXPECT_EQ(s->pendingCount(), 1);
        disk.Lift();
        // The engine tries again about once a second, not every frame.
        engine.Frame(0.02f);
        EXPECT_EQ(s->pendingCount(), 1);
        for (int i = 0; i < 100 && s->pendingCount() > 0; ++i) engine.Frame(0.02f);
        EXPECT_EQ(s->pendingCount(), 0);
        engine.Frame(0.02f);
        EXPECT_FALSE(ScreenShows(engine, "not being saved"));
    }
    {
        ProgressStore first(cfg.storePath);
        EXPECT_EQ(first.GetInt("CHARACTERLEVEL"), 7);
        LogCapture log;
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        EXPECT_TRUE(ProgressStore::Of(engine)->busy());
        engine.Frame(0.02f);
        EXPECT_TRUE(ScreenShows(engine, "another running Wildhood"));
    }
}
