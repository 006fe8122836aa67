// The progress store against what was found from outside: a store path that
// is a device or a FIFO, a journal of random bytes beside a healthy store, a
// saved game set aside without a word on screen, two games started at the
// same moment, and the scratch files of a game killed while making its store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <set>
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

mode_t TypeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

int FilesMovedAside(const TempDir& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".bad-") != std::string::npos) ++n;
    return n;
}

}  // namespace

// Only a regular file (or nothing) becomes a store: a FIFO, a character
// device, a link to /dev/null or a folder at the path stay what they are, and
// the run plays from memory with the player told.
TEST(StoreFaults, PathThatIsNoRegularFileIsLeftAloneAndTheGamePlaysFromMemory) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make;  // false: cannot be made here
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a link to /dev/null", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; }},
        // A null device node of its own (root only), so /dev/null is never
        // at stake.
        {"a character device",
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("progress.db");
        if (!c.make(path)) {
            std::printf("(%s cannot be made here: not tested)\n", c.what);
            continue;
        }
        const mode_t type = TypeOf(path);
        LogCapture log;
        {
            ProgressStore s(path);
            s.SetInt("CHARACTERLEVEL", 3);
            EXPECT_EQ(s.GetInt("CHARACTERLEVEL"), 3) << c.what << ": played from memory";
            EXPECT_TRUE(s.Commit()) << c.what;
            EXPECT_FALSE(s.durable()) << c.what;
            EXPECT_NE(s.saveNotice(), "") << c.what << ": the player is told";
        }
        EXPECT_EQ(TypeOf(path), type) << c.what << ": still what it was";
        EXPECT_EQ(FilesMovedAside(dir), 0) << c.what;
        for (auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename(), "progress.db") << c.what << ": nothing made beside it";
        EXPECT_TRUE(log.Contains("not a file a store can be kept in") || log.Contains("cannot read"))
            << c.what << ": the log says why";
    }
    // /dev/null itself is a character device still (the store never removes it).
    EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
}

// A -journal beside a healthy store is SQLite's to judge: random bytes there
// are passed over and the player's store is read and kept.
TEST(StoreFaults, JournalOfRandomBytesBesideAHealthyStoreKeepsTheStore) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    {
        ProgressStore s(path);
        s.SetInt("QUESTNUMBERCOUNTER", 3);
        s.SetFloat("BUYUME_X", 0.9f);
        ASSERT_TRUE(s.Commit());
    }
    std::mt19937 rng(7);
    std::string junk(4096, '\0');
    for (char& b : junk) b = static_cast<char>(rng());
    { std::ofstream(path + "-journal", std::ios::binary) << junk; }
    LogCapture log;
    {
        ProgressStore s(path);
        EXPECT_TRUE(s.durable());
        EXPECT_EQ(s.GetInt("QUESTNUMBERCOUNTER"), 3) << "the run at task 3 goes on";
        EXPECT_FLOAT_EQ(s.GetFloat("BUYUME_X"), 0.9f);
        s.SetInt("CURRENTXP", 4);
    }
    EXPECT_EQ(FilesMovedAside(dir), 0);
    EXPECT_FALSE(log.Contains("moved it to"));
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("QUESTNUMBERCOUNTER"), 3);
    EXPECT_EQ(r.GetInt("CURRENTXP"), 4);
}

// A saved game that cannot be read is set aside, and the screen says so
// with the name it is kept under; a healthy store shows nothing.
TEST(StoreFaults, SetAsideStoreIsToldOnScreenWithItsNewName) {
    for (bool damaged : {false, true}) {
        TempDir dir;
        EngineConfig cfg;
        cfg.storePath = dir.File("progress.db");
        if (damaged)
            std::ofstream(cfg.storePath, std::ios::binary) << "my notes, not a saved game\n";
        else
            ProgressStore(cfg.storePath).SetInt("CHARACTERLEVEL", 2);
        LogCapture log;
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        engine.Frame(0.02f);
        std::string aside;
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".bad-") != std::string::npos)
                aside = e.path().filename().string();
        EXPECT_EQ(aside.empty(), !damaged);
        if (!damaged) {
            EXPECT_FALSE(ScreenShows(engine, "new game"));
            continue;
        }
        EXPECT_TRUE(ScreenShows(engine, "a new game has begun")) << "the player is told, not only the log";
        EXPECT_TRUE(ScreenShows(engine, aside)) << "with the name the old file is kept under";
        // It goes after a while; saving itself works, so nothing else shows.
        for (int i = 0; i < 30 * 50; ++i) engine.Frame(0.02f);
        EXPECT_FALSE(ScreenShows(engine, aside));
    }
}

namespace {

// One game of a simultaneous start: waits for the start (end of file on
// `goFd`), opens the store, reports 1 saving, 2 refused as busy, 3 anything
// else, and keeps the store open until the round is over (end of file on
// `doneFd`).
int StartOneGame(const std::string& path, int goFd, int verdictFd, int doneFd) {
    char c;
    if (read(goFd, &c, 1) != 0) {
        const int failed = 9;
        [[maybe_unused]] ssize_t n = write(verdictFd, &failed, sizeof failed);
        return 9;
    }
    ProgressStore s(path);
    s.SetInt("STARTED", static_cast<int>(getpid()));
    const int verdict = s.durable() ? 1 : (s.busy() ? 2 : 3);
    s.Commit();
    if (write(verdictFd, &verdict, sizeof verdict) != sizeof verdict) return 9;
    if (read(doneFd, &c, 1) != 0) return 9;
    return 0;
}

}  // namespace

// Games started at the same moment on one store (a new one, and one that
// exists): exactly one of them saves, each other is told the file is busy.
TEST(StoreFaults, OfGamesStartedAtOnceExactlyOneSaves) {
    const int rounds = 80;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        TempDir dir;
        const std::string path = dir.File("progress.db");
        if (round % 2) ProgressStore(path).SetInt("CHARACTERLEVEL", 2);
        const int games = 2 + round % 3;
        int go[2], verdicts[2], done[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(verdicts), 0);
        ASSERT_EQ(pipe(done), 0);
        std::vector<pid_t> pids;
        for (int g = 0; g < games; ++g) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(go[1]);
                close(verdicts[0]);
                close(done[1]);
                _exit(StartOneGame(path, go[0], verdicts[1], done[0]));
            }
            pids.push_back(pid);
        }
        close(go[0]);
        close(verdicts[1]);
        close(done[0]);
        close(go[1]);  // every game starts now
        int saving = 0, busy = 0, v = 0;
        for (int g = 0; g < games; ++g) {
            pollfd p{verdicts[0], POLLIN, 0};
            if (poll(&p, 1, 20000) != 1 || read(verdicts[0], &v, sizeof v) != sizeof v) {
                ADD_FAILURE() << "round " << round << ": a game gave no verdict";
                break;
            }
            if (v == 1) ++saving;
            if (v == 2) ++busy;
        }
        close(verdicts[0]);
        close(done[1]);  // the round is over
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": status " << status;
        }
        if (saving != 1 || busy != games - 1) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << games << " games, " << saving << " saving, " << busy
                          << " busy";
        }
    }
    EXPECT_EQ(failures, 0);
}

// The scratch files of a game killed while making the very first store (a
// p.db.new-<pid> and its journal) are removed at the next start, whoever
// made them; one that a running game is making is left alone.
TEST(StoreFaults, StaleScratchFilesOfAKilledFirstStartAreRemoved) {
    TempDir dir;
    const std::string path = dir.File("p.db");
    // A half-made store of a game that is gone (its pid is past any pid).
    const std::string stale = path + ".new-2147483000";
    RawExec(stale, "PRAGMA page_size=1024; CREATE TABLE progress(key, kind, value);");
    { std::ofstream(stale + "-journal", std::ios::binary) << std::string(512, 'j'); }
    // A journal whose scratch file is already gone.
    { std::ofstream(path + ".new-17-journal", std::ios::binary) << std::string(512, 'k'); }
    // One a running game is making now: it holds the scratch file's lock.
    const std::string live = path + ".new-" + std::to_string(getpid() + 1);
    int liveFd = ::open(live.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(flock(liveFd, LOCK_EX | LOCK_NB), 0);
    // Files of other names are not ours to remove.
    { std::ofstream(path + ".new-notes", std::ios::binary) << "x"; }
    { std::ofstream(dir.File("other.db.new-5"), std::ios::binary) << "x"; }
    {
        ProgressStore s(path);
        EXPECT_TRUE(s.durable());
        s.SetInt("CHARACTERLEVEL", 1);
    }
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    const std::string liveName = fs::path(live).filename().string();
    EXPECT_EQ(names, (std::set<std::string>{"p.db", liveName, "p.db.new-notes", "other.db.new-5"}));
    close(liveFd);
    ProgressStore r(path);
    EXPECT_EQ(r.GetInt("CHARACTERLEVEL"), 1);
}

// While the disk stays full the player is told once, not again and again as
// commits that happen to fit come and go; once the disk takes writes the
// store says so once and every change is there.
TEST(StoreFaults, WhileTheDiskStaysFullTheStoreSaysSoOnce) {
    TempDir dir;
    EngineConfig cfg;
    cfg.storePath = dir.File("progress.db");
    cfg.headless = true;
    cfg.fixedDelta = true;
    LogCapture log;
    {
        Engine engine(cfg);
        engine.NewScene("S");
        engine.Start();
        ProgressStore* s = ProgressStore::Of(engine);
        ASSERT_NE(s, nullptr);
        for (int k = 0; k < 20; ++k) s->SetInt("QUEST" + std::to_string(k) + "COUNT", k);
        engine.Frame(0.02f);
        ASSERT_TRUE(s->durable());
        // A disk with a little room left: a file-size limit of this process
        // (writes past it fail as on a full disk).
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 48 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        int frame = 0;
        // A minute of game frames, each changing the time of day as the
        // game scene does.
        for (; frame < 3000; ++frame) {
            s->SetFloat("CURRENTTIME", static_cast<float>(frame) * 1e-4f);
            if (frame % 25 == 0) s->SetInt("QUEST" + std::to_string(frame % 20) + "COUNT", frame);
            engine.Frame(0.02f);
        }
        EXPECT_EQ(log.Count("cannot save"), 1) << "said once while the disk stays full";
        EXPECT_EQ(log.Count("saved again"), 0);
        EXPECT_NE(s->saveNotice(), "");
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        for (int i = 0; i < 200 && s->pendingCount() > 0; ++i, ++frame) engine.Frame(0.02f);
        EXPECT_EQ(s->pendingCount(), 0);
        EXPECT_EQ(s->saveNotice(), "");
        EXPECT_EQ(log.Count("saved again"), 1);
    }
    ProgressStore r(cfg.storePath);
    EXPECT_FLOAT_EQ(r.GetFloat("CURRENTTIME"), 2999 * 1e-4f);
    EXPECT_EQ(r.GetInt("QUEST0COUNT"), 2900);  // the last frame that wrote it
}
