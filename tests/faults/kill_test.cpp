// The game killed (SIGKILL) at seeded random frames of a real run: the fox's
// scene played by the lake walk, whose drinking, eating and collecting
// change the saved progress every few frames. After each kill the store left
// behind must pass SQLite's integrity check, must equal what an
// uninterrupted run of the same seed and script saves after a frame at or
// after the last one the killed run reported finished (so no completed
// frame's value was lost), and the game must start on it again cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "common/log.h"
#include "faults/fault_support.h"
#include "faults/store_file_reader.h"

namespace wh::faults {
namespace {

// The lake walk: 1,262 frames of walking, drinking, eating and collecting.
constexpr const char* kScript = "walk_drink_eat_collect.json";
constexpr int kRunFrames = 1320;

// Every row of a store file: key -> kind and value as SQLite quotes it.
using Rows = std::map<std::string, std::string>;

struct FileCheck {
    std::string integrity;  // "ok" when the file is sound
    Rows rows;
};

// Opens a store that no game holds (a copy, or one whose game has ended)
// and reads it whole, its WAL included.
FileCheck ReadStore(const fs::path& db) {
    FileCheck r;
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        r.integrity = std::string("cannot open: ") + sqlite3_errmsg(conn);
        sqlite3_close(conn);
        return r;
    }
    StoreFileReader reader(conn);
    auto each = [&](const char* sql, auto&& row) { reader.Each(sql, row); };
    auto text = &StoreFileReader::Text;
    r.integrity = reader.Integrity();
    each("SELECT key, kind, quote(value) FROM progress",
         [&](sqlite3_stmt* st) { r.rows[text(st, 0)] = text(st, 1) + " " + text(st, 2); });
    if (!reader.error.empty()) r.integrity = reader.error;
    sqlite3_close(conn);
    return r;
}

// Copies a store and its WAL (what a kill leaves) so that reading it cannot
// fold the WAL into the original that the game restarts on.
void CopyStore(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    std::error_code ec;
    if (fs::exists(from.string() + "-wal"))
        fs::copy_file(from.string() + "-wal", to.string() + "-wal", fs::copy_options::overwrite_existing, ec);
}

std::vector<std::string> RunArgs(const fs::path& store, int frames) {
    return {"--headless", "--scene", "Game",           "--frames", std::to_string(frames), "--seed",
            "7",          "--input", E2eData(kScript), "--store",  store.string()};
}

// The store an uninterrupted run saves after `frame` frames, computed once
// per frame.
class References {
  public:
    explicit References(const fs::path& dir) : dir_(dir) {}
    const Rows& At(int frame) {
        auto it = done_.find(frame);
        if (it != done_.end()) return it->second;
        const fs::path d = dir_ / ("ref" + std::to_string(frame));
        fs::create_directories(d);
        GameExit e = RunGameToEnd(d, RunArgs(d / "progress.db", frame));
        EXPECT_EQ(e.code, 0) << "reference run of " << frame << " frames: " << e.err;
        FileCheck c = ReadStore(d / "progress.db");
        EXPECT_EQ(c.integrity, "ok") << "reference of frame " << frame;
        fs::remove_all(d);
        return done_[frame] = c.rows;
    }

  private:
    fs::path dir_;
    std::map<int, Rows> done_;
};

std::string Differences(const Rows& got, const Rows& want) {
    std::string out;
    for (auto& [k, v] : want)
        if (auto it = got.find(k); it == got.end() || it->second != v)
            out += "  " + k + ": " + (it == got.end() ? "absent" : it->second) + ", want " + v + "\n";
    for (auto& [k, v] : got)
        if (!want.count(k)) out += "  " + k + ": " + v + ", want absent\n";
    return out;
}

TEST(KilledGame, LeavesASoundStoreWithEveryFinishedFrameAndStartsAgainCleanly) {
    const int kills = Count(6, 2, 150);
    const uint64_t seed = Seed();
    std::mt19937_64 random(seed);
    TempDir dir("kill");
    References refs(dir.path());
    const auto t0 = std::chrono::steady_clock::now();
    int killed = 0, sound = 0, matched = 0, restarted = 0, atLast = 0;
    HangGuard guard(600);  // a kill with its references and the restart

    for (int k = 0; k < kills; ++k) {
        const int killFrame = std::uniform_int_distribution<int>(1, kRunFrames - 100)(random);
        const int delayUs = std::uniform_int_distribution<int>(0, 3000)(random);
        SCOPED_TRACE(::testing::Message() << "kill " << k << " (seed " << seed << "): after frame "
                                          << killFrame << " + " << delayUs << " us");
        guard.Case(Str("kill ", k, " (seed ", seed, ")"));
        const fs::path run = dir / ("run" + std::to_string(k));
        fs::create_directories(run);
        const fs::path store = run / "progress.db";

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::vector<std::string> args = RunArgs(store, kRunFrames);
        args.push_back("--progress-fd");
        args.push_back(std::to_string(fds[1]));
        const pid_t pid = StartGame(run, args, fds[1]);
        ::close(fds[1]);
        FramePipe frames(fds[0]);
        const int& last = frames.last;
        auto readFrames = [&](int until) { frames.Until(until); };
        readFrames(killFrame);
        ASSERT_GE(last, killFrame) << "the run stopped early: " << ReadAll(run / "stderr.txt");
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(pid, SIGKILL);
        readFrames(INT32_MAX);  // what it reported before it died
        ::close(fds[0]);
        GameExit e = WaitGame(pid, run);
        ASSERT_EQ(e.signal, SIGKILL) << "the run ended before the kill: " << e.err;
        ++killed;

        const fs::path copy = run / "copy.db";
        CopyStore(store, copy);
        FileCheck c = ReadStore(copy);
        EXPECT_EQ(c.integrity, "ok");
        if (c.integrity != "ok") continue;
        ++sound;

        // The frame it reported last was committed; the one after may have
        // been committed too before the kill, but not reported.
        const Rows& atLastFrame = refs.At(last);
        if (c.rows == atLastFrame) {
            ++matched;
            ++atLast;
        } else if (c.rows == refs.At(last + 1)) {
            ++matched;
        } else {
            ADD_FAILURE() << "the killed store is neither the store of frame " << last
                          << " (the last reported) nor of the next; against frame " << last << ":\n"
                          << Differences(c.rows, atLastFrame);
            continue;
        }

        // The game starts again on what the kill left, and plays on.
        const fs::path dump = run / "dump.json";
        GameExit again = RunGameToEnd(run, {"--headless", "--scene", "Game", "--frames", "60", "--store",
                                            store.string(), "--dump", dump.string()});
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(ErrorLines(again.err), std::vector<std::string>{});
        EXPECT_EQ(NonFiniteTransforms(Json::parse(ReadAll(dump), nullptr, false)),
                  std::vector<std::string>{});
        bool movedAside = false;
        for (auto& f : fs::directory_iterator(run))
            movedAside = movedAside || f.path().filename().string().find(".bad-") != std::string::npos;
        EXPECT_FALSE(movedAside) << "the restarted game took the killed store for a damaged one";
        FileCheck after = ReadStore(store);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.rows.count("QUEST0COUNT") ? after.rows["QUEST0COUNT"] : "",
                  c.rows.count("QUEST0COUNT") ? c.rows["QUEST0COUNT"] : "")
            << "the restarted game lost the killed run's progress";
        if (again.code == 0 && ErrorLines(again.err).empty() && !movedAside) ++restarted;
        fs::remove_all(run);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "kills: %d (seed %llu), stores sound: %d, equal to a finished frame's: %d (%d at the last reported, "
        "%d at the one after), restarted cleanly: %d, %.1f s\n",
        killed, static_cast<unsigned long long>(seed), sound, matched, atLast, matched - atLast, restarted,
        seconds);
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(restarted, kills);
}

}  // namespace
}  // namespace wh::faults
