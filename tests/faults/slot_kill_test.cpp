// The game killed (SIGKILL) while it copies a save slot to a file or from
// one (--export-save, --import-save) and while the menu deletes a slot and
// begins a new game in another: after each kill the store and its backups
// pass SQLite's integrity check, every slot is either as it was or as the
// finished step leaves it (never half of each), nothing committed before the
// kill is lost, an export file is either absent or whole, and the game
// starts on what is left without an error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "common/log.h"
#include "common/store.h"
#include "engine/store/save_file.h"
#include "faults/fault_support.h"
#include "faults/store_file_reader.h"

namespace wh::faults {
namespace {

struct StoreCheck {
    std::string integrity;            // "ok" when the file is sound
    std::map<int, std::string> rows;  // slot -> its rows as SQLite quotes them
};

// Reads a copy of a store (and its WAL) whole, so that nothing of the file
// the game starts on again is folded or changed.
StoreCheck ReadStore(const fs::path& db, const fs::path& scratch) {
    StoreCheck r;
    fs::remove(scratch);
    fs::remove(scratch.string() + "-wal");
    fs::copy_file(db, scratch);
    if (fs::exists(db.string() + "-wal")) fs::copy_file(db.string() + "-wal", scratch.string() + "-wal");
    sqlite3* conn = nullptr;
    if (sqlite3_open(scratch.c_str(), &conn) != SQLITE_OK) {
        r.integrity = "cannot open";
        sqlite3_close(conn);
        return r;
    }
    StoreFileReader reader(conn);
    auto each = [&](const char* sql, auto&& row) { reader.Each(sql, row); };
    auto text = &StoreFileReader::Text;
    r.integrity = reader.Integrity();
    each("SELECT slot, key, kind, quote(value) FROM progress ORDER BY slot, key", [&](sqlite3_stmt* st) {
        r.rows[std::atoi(text(st, 0).c_str())] += text(st, 1) + " " + text(st, 2) + " " + text(st, 3) + "\n";
    });
    if (!reader.error.empty()) r.integrity = reader.error;
    sqlite3_close(conn);
    return r;
}

// Three runs of different progress, one per slot.
void MakeStore(const fs::path& path) {
    ProgressStore s(path.string());
    for (int slot = 1; slot <= ProgressStore::kSlotCount; ++slot) {
        s.SelectSlot(slot);
        s.SetInt("FIRSTPLAY", 1);
        s.SetInt("CHARACTER", slot - 1);
        s.SetInt("CHARACTERLEVEL", 10 * slot);
        s.SetInt("QUEST0COUNT", slot);
        s.SetFloat("BUYUME_X", 0.7f + 0.1f * slot);
    }
    s.SelectSlot(1);
}

// Every backup beside the store passes the integrity check too.
void ExpectSoundBackups(const fs::path& dir, const fs::path& scratch) {
    for (auto& f : fs::directory_iterator(dir)) {
        const std::string name = f.path().filename().string();
        if (name.find(".backup-") == std::string::npos || name.find("-wal") != std::string::npos ||
            name.find("backup-new") != std::string::npos)
            continue;
        EXPECT_EQ(ReadStore(f.path(), scratch).integrity, "ok") << name;
    }
}

// The game starts on the store afterwards without an error.
void ExpectCleanStart(const fs::path& dir, const fs::path& store) {
    GameExit again =
        RunGameToEnd(dir, {"--headless", "--scene", "MenuScene", "--frames", "5", "--store", store.string()});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(ErrorLines(again.err), std::vector<std::string>{});
    for (auto& f : fs::directory_iterator(dir))
        EXPECT_EQ(f.path().filename().string().find(".bad-"), std::string::npos)
            << "the restarted game took the store for a damaged one";
}

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(KilledSaveCopy, ImportAndExportLeaveEverySlotWholeAndTheFileWholeOrAbsent) {
    const int kills = Count(12, 4, 200);
    const uint64_t seed = Seed();
    std::mt19937_64 random(seed);
    TempDir dir("slotcopy");
    HangGuard guard(120);
    const fs::path scratch = dir / "scratch.db";

    // What a finished import and export leave: measured once, uninterrupted.
    const fs::path ref = dir / "ref";
    fs::create_directories(ref);
    MakeStore(ref / "progress.db");
    const StoreCheck before = ReadStore(ref / "progress.db", scratch);
    ASSERT_EQ(before.rows.size(), 3u);
    // The file imported into slot 2 is slot 3's run exported.
    const fs::path file = dir / "slot3.json";
    auto t0 = std::chrono::steady_clock::now();
    GameExit e =
        RunGameToEnd(ref, {"--export-save", "3", file.string(), "--store", (ref / "progress.db").string()});
    const double exportSeconds = SecondsSince(t0);
    ASSERT_EQ(e.code, 0) << e.err;
    const std::string exported = ReadAll(file);
    t0 = std::chrono::steady_clock::now();
    e = RunGameToEnd(ref, {"--import-save", file.string(), "2", "--store", (ref / "progress.db").string()});
    const double importSeconds = SecondsSince(t0);
    ASSERT_EQ(e.code, 0) << e.err;
    const StoreCheck imported = ReadStore(ref / "progress.db", scratch);
    ASSERT_EQ(imported.rows.at(2), before.rows.at(3));

    int killed = 0, whole[2] = {0, 0}, untouched[2] = {0, 0};
    for (int k = 0; k < kills; ++k) {
        const bool importing = k % 2 == 0;
        const double seconds = importing ? importSeconds : exportSeconds;
        const int delayUs = std::uniform_int_distribution<int>(0, static_cast<int>(seconds * 1e6))(random);
        SCOPED_TRACE(::testing::Message() << (importing ? "import" : "export") << " killed after " << delayUs
                                          << " us (seed " << seed << ")");
        guard.Case(Str("save copy kill ", k, " (seed ", seed, ")"));
        const fs::path run = dir / ("run" + std::to_string(k));
        fs::create_directories(run);
        const fs::path store = run / "progress.db";
        MakeStore(store);
        const fs::path out = run / "out.json";
        const pid_t pid = StartGame(
            run,
            importing
                ? std::vector<std::string>{"--import-save", file.string(), "2", "--store", store.string()}
                : std::vector<std::string>{"--export-save", "1", out.string(), "--store", store.string()});
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(pid, SIGKILL);
        GameExit end = WaitGame(pid, run);
        if (end.signal == SIGKILL) ++killed;

        StoreCheck after = ReadStore(store, scratch);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.rows[1], before.rows.at(1));
        EXPECT_EQ(after.rows[3], before.rows.at(3));
        if (importing) {
            const bool isNew = after.rows[2] == imported.rows.at(2);
            EXPECT_TRUE(isNew || after.rows[2] == before.rows.at(2)) << "slot 2 is half of each:\n"
                                                                     << after.rows[2];
            ++(isNew ? whole : untouched)[0];
            if (end.code == 0) {
                EXPECT_TRUE(isNew) << "it said it imported";
            }
        } else {
            EXPECT_EQ(after.rows[2], before.rows.at(2));
            if (fs::exists(out)) {
                SaveKeys keys;
                std::string error;
                EXPECT_TRUE(save_file::Read(ReadAll(out), &keys, &error))
                    << "a half-written export: " << error;
                ++whole[1];
            } else {
                ++untouched[1];
                EXPECT_NE(end.code, 0) << "it said it exported, but there is no file";
            }
        }
        ExpectSoundBackups(run, scratch);
        if (k < 2) ExpectCleanStart(run, store);
        fs::remove_all(run);
    }
    std::printf(
        "save copies killed: %d of %d (seed %llu); imports whole %d, not begun %d; exports whole %d, absent "
        "%d\n",
        killed, kills, static_cast<unsigned long long>(seed), whole[0], untouched[0], whole[1], untouched[1]);
    EXPECT_NE(exported.find("\"CHARACTERLEVEL\": 30"), std::string::npos) << exported;
}

// The menu: PLAY opens the saved games, slot 2 is deleted after its
// question, and a new game begins in the emptied slot 2... then the fox's
// choice panel is left. Frames by number; each step commits at the end of
// the frame of its release.
constexpr const char* kMenuScript = R"({ "events": [
  {"frame": 3, "press": "Canvas/MainPanel/PlayButton"},
  {"frame": 4, "release": "Canvas/MainPanel/PlayButton"},
  {"frame": 6, "press": "Canvas/SlotsPanel/Slot2/DeleteButton"},
  {"frame": 7, "release": "Canvas/SlotsPanel/Slot2/DeleteButton"},
  {"frame": 9, "press": "Canvas/DeleteDialog/YesButton"},
  {"frame": 10, "release": "Canvas/DeleteDialog/YesButton"},
  {"frame": 12, "press": "Canvas/SlotsPanel/Slot2/NewButton"},
  {"frame": 13, "release": "Canvas/SlotsPanel/Slot2/NewButton"}
] })";
// The run goes on long after the last step, so that every kill finds it running.
constexpr int kDeletedAfter = 10, kCreatedAfter = 13, kMenuFrames = 600;

TEST(KilledSaveCopy, DeletingAndBeginningASlotInTheMenuLoseNothingCommitted) {
    const int kills = Count(8, 3, 120);
    const uint64_t seed = Seed();
    std::mt19937_64 random(seed);
    TempDir dir("slotmenu");
    HangGuard guard(120);
    const fs::path scratch = dir / "scratch.db";
    const fs::path script = dir / "menu.json";
    std::ofstream(script) << kMenuScript;
    auto args = [&](const fs::path& store) {
        return std::vector<std::string>{
            "--headless", "--scene",       "MenuScene", "--frames",    std::to_string(kMenuFrames),
            "--input",    script.string(), "--store",   store.string()};
    };
    const fs::path ref = dir / "ref";
    fs::create_directories(ref);
    MakeStore(ref / "progress.db");
    const StoreCheck before = ReadStore(ref / "progress.db", scratch);
    GameExit e = RunGameToEnd(ref, args(ref / "progress.db"));
    ASSERT_EQ(e.code, 0) << e.err;
    StoreCheck finished = ReadStore(ref / "progress.db", scratch);
    ASSERT_EQ(finished.rows[1], before.rows.at(1));
    ASSERT_EQ(finished.rows[3], before.rows.at(3));
    ASSERT_NE(finished.rows[2], before.rows.at(2)) << "the script did not delete and begin slot 2";
    ASSERT_NE(finished.rows[2], "");

    int killed = 0;
    for (int k = 0; k < kills; ++k) {
        const int killFrame =
            std::uniform_int_distribution<int>(kDeletedAfter - 2, kCreatedAfter + 1)(random);
        const int delayUs = std::uniform_int_distribution<int>(0, 3000)(random);
        SCOPED_TRACE(::testing::Message() << "killed after frame " << killFrame << " + " << delayUs
                                          << " us (seed " << seed << ")");
        guard.Case(Str("menu slot kill ", k, " (seed ", seed, ")"));
        const fs::path run = dir / ("run" + std::to_string(k));
        fs::create_directories(run);
        const fs::path store = run / "progress.db";
        MakeStore(store);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::vector<std::string> a = args(store);
        a.push_back("--progress-fd");
        a.push_back(std::to_string(fds[1]));
        const pid_t pid = StartGame(run, a, fds[1]);
        ::close(fds[1]);
        FramePipe frames(fds[0]);
        const int& last = frames.last;
        auto readFrames = [&](int until) { frames.Until(until); };
        readFrames(killFrame);
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(pid, SIGKILL);
        readFrames(INT32_MAX);
        ::close(fds[0]);
        if (WaitGame(pid, run).signal == SIGKILL) ++killed;

        StoreCheck after = ReadStore(store, scratch);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.rows[1], before.rows.at(1));
        EXPECT_EQ(after.rows[3], before.rows.at(3));
        const std::string& two = after.rows[2];
        EXPECT_TRUE(two == before.rows.at(2) || two == "" || two == finished.rows[2]) << "slot 2:\n" << two;
        // What a reported frame committed stays.
        if (last >= kDeletedAfter) {
            EXPECT_NE(two, before.rows.at(2)) << "the committed delete was lost";
        }
        if (last >= kCreatedAfter) {
            EXPECT_EQ(two, finished.rows[2]) << "the committed new game was lost";
        }
        ExpectSoundBackups(run, scratch);
        if (k < 2) ExpectCleanStart(run, store);
        fs::remove_all(run);
    }
    std::printf("menu slot steps killed: %d of %d (seed %llu)\n", killed, kills,
                static_cast<unsigned long long>(seed));
    EXPECT_EQ(killed, kills);
}

}  // namespace
}  // namespace wh::faults
