// ProgressStore on SQLite. The values live in a hash map (reads and writes
// never touch the file); the keys changed since the last commit are written in
// one transaction by Commit().
//
// Opening, at the first use: the file is examined without writing to it, so
// a file that is not ours is never changed: its header must carry our
// application id, then a connection that may not write (query_only, no
// checkpoint on close) checks the table and loads the values; anything else is
// moved aside unchanged. A store of ours is then written through that same
// connection, whose exclusive lock is held for the whole run, so a second game
// on the same file finds it busy and stays away from it. A new store is made
// whole in a scratch file beside the path and linked into place, so the path
// never holds half a store.
//
// A disk that cannot take writes (full, read-only, failing) never costs the
// player the store: the game plays on from memory, the changes stay pending,
// the player is told, and every later commit tries again.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "common/log.h"
#include "common/store.h"
#include "engine/core/quoted.h"
#include "engine/store/save_file.h"

namespace wh {

namespace {

// "WHPS": marks a progress store of ours in the file header.
constexpr int kApplicationId = 0x57485053;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

// The WAL is folded into the store once it holds 256 KB and cut back to that
// size after each fold; left to SQLite's defaults (1000 pages) it grows to
// 4 MB within a minute of frames. Each commit writes at least one page, and
// each fold costs two syncs, so new stores use 1 KB pages: a fold every 256
// commits (about four seconds at 60 frames a second).
constexpr int kWalBytes = 256 * 1024;
constexpr int kNewStorePageSize = 1024;

// The layout of the file, in its user_version. 0: the first stores, one run
// in progress(key, kind, value); read as slot 1 and rewritten in the slotted
// layout in one transaction when the store is first written. 2: a run per
// slot, and the slot in play in meta. Other tables (the settings) may sit
// beside these; the store never touches them.
constexpr int kFirstLayout = 0;
constexpr int kSlotLayout = 2;
constexpr const char* kCreateTables =
    "CREATE TABLE progress("
    "slot INTEGER NOT NULL, key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL, "
    "PRIMARY KEY(slot, key)) WITHOUT ROWID; "
    "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
    "INSERT INTO meta(name, value) VALUES('slot', 1); "
    "PRAGMA user_version=2";
constexpr const char* kMigrate =
    "CREATE TABLE progress_slots("
    "slot INTEGER NOT NULL, key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL, "
    "PRIMARY KEY(slot, key)) WITHOUT ROWID; "
    "INSERT INTO progress_slots(slot, key, kind, value) SELECT 1, key, kind, value FROM progress; "
    "DROP TABLE progress; "
    "ALTER TABLE progress_slots RENAME TO progress; "
    "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
    "INSERT INTO meta(name, value) VALUES('slot', 1); "
    "PRAGMA user_version=2";

constexpr int kSlots = ProgressStore::kSlotCount;

// Backups kept beside the store, newest first (<path>.backup-1, -2, ...): a
// few on a desktop; one in the browser, whose storage is small.
#ifdef __EMSCRIPTEN__
constexpr int kBackups = 1;
#else
constexpr int kBackups = 3;
#endif

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Value {
    int kind = kKindInt;
    int i = 0;
    float f = 0;
};

using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Everything a store file holds: each slot's values (index 1 to kSlots; 0 is
// unused), the slot in play and the file's layout.
struct Contents {
    std::array<ValueMap, kSlots + 1> slots;
    int active = 1;
    int layout = kSlotLayout;
};

// What the read-only look at the file found.
enum class Probe {
    New,         // no file: a store is made
    Ours,        // a store of ours: its values are loaded
    Foreign,     // not a store of ours, or damaged: moved aside
    Busy,        // another running game holds it
    Unreadable,  // it cannot be read (I/O error, no access): left alone
    Special,     // not a regular file (a device, a FIFO, a folder): left alone
};

// Where the store stands.
enum class State {
    Memory,   // ":memory:", or the file is busy or unreadable: nothing is saved
    Saving,   // the file is open for writing
    Waiting,  // the file cannot take writes now: changes stay pending
};

Probe FromError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Probe::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Probe::Foreign;
        default:
            return Probe::Unreadable;
    }
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// What a path that is not a regular file is, for the log.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The lock that says "a running game has this file": an exclusive flock()
// on the file, held as long as the descriptor is open. It is apart from
// SQLite's own locks, and taken before SQLite reads anything, so of two games
// started at the same moment exactly one gets the store (SQLite's shared lock
// of the first read, raised to exclusive afterwards, lets both lose).
enum class Lock { Taken, Held, NotRegular, Failed };

Lock LockFile(const std::string& p, int* fd) {
    *fd = -1;
#ifdef __EMSCRIPTEN__
    (void)p;
    return Lock::Taken;  // one page, one game
#else
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int f = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0) return Lock::Failed;
    struct stat st;
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        return Lock::NotRegular;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(f);
        return held ? Lock::Held : Lock::Failed;
    }
    *fd = f;
    return Lock::Taken;
#endif
}

void Unlock(int* fd) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
}

// True when `name` is "<base>.new-<digits>" followed by nothing or by one of
// SQLite's side-file suffixes; `scratch` gets the name without the suffix and
// `pid` the number.
bool IsScratchName(const std::string& name, const std::string& base, std::string* scratch,
                   long long* pid = nullptr) {
    const std::string prefix = base + ".new-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t end = prefix.size();
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end == prefix.size()) return false;
    const std::string rest = name.substr(end);
    if (!rest.empty() && rest != "-journal" && rest != "-wal" && rest != "-shm") return false;
    *scratch = name.substr(0, end);
    if (pid)
        *pid = end - prefix.size() < 12 ? std::stoll(name.substr(prefix.size(), end - prefix.size())) : -1;
    return true;
}

// True while a process of that number runs on this machine (a scratch file
// of a running game is not stale).
bool ProcessRuns(long long pid) {
#ifdef __EMSCRIPTEN__
    (void)pid;
    return false;
#else
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// The file: URI of a path with `query` (SQLite's URI form: bytes other than
// unreserved ones and '/' written as %XX).
std::string FileUri(const std::string& path, const char* query) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "?" + query;
}

// Reads a stored row as its kind. A value that does not fit its kind (text,
// a blob, an integer outside 32 bits, a number that is not finite as a 32-bit
// float, an unknown kind) reads as absent: `why` says what was wrong.
bool ReadRow(sqlite3_stmt* st, Value* v, const char** why) {
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
        *why = "a kind that is not a number";
        return false;
    }
    sqlite3_int64 kind = sqlite3_column_int64(st, 1);
    int type = sqlite3_column_type(st, 2);
    if (kind == kKindInt) {
        if (type != SQLITE_INTEGER) {
            *why = "an integer key whose value is not an integer";
            return false;
        }
        sqlite3_int64 n = sqlite3_column_int64(st, 2);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            *why = "an integer outside 32 bits";
            return false;
        }
        v->kind = kKindInt;
        v->i = static_cast<int>(n);
        return true;
    }
    if (kind == kKindFloat) {
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
            *why = "a float key whose value is not a number";
            return false;
        }
        double d = sqlite3_column_double(st, 2);
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            *why = "a float that is not finite";
            return false;
        }
        v->kind = kKindFloat;
        v->f = static_cast<float>(d);
        return true;
    }
    *why = "an unknown kind";
    return false;
}

}  // namespace

struct ProgressStore::Impl {
    std::string path;
    bool memoryOnly = false;
    bool opened = false;  // the open was attempted
    State state = State::Memory;
    bool busy = false;
    bool unusable = false;    // a file that could not be read, or not moved aside
    bool fileExists = false;  // the path holds our store (else it is still to be made)
    bool failureLogged = false;
    std::string asideAs;  // where a store that could not be used was moved this run
    int lockFd = -1;      // the flock() that marks the store as this game's
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    Contents data;  // data.slots[data.active] is the run in play
    // What the next commit writes: the changed keys of each slot, the slots
    // emptied first, and the slot in play.
    std::array<KeySet, kSlots + 1> dirty;
    std::array<bool, kSlots + 1> clearSlot{};
    bool metaDirty = false;
    KeySet reported;           // keys already logged
    std::string restoredFrom;  // the backup this run's store was restored from
    std::string restoredWhen;  // when that backup was kept, for the player
    int writes = 0;            // commits that wrote and backups kept

    ValueMap& values() { return data.slots[static_cast<size_t>(data.active)]; }
    const ValueMap& values() const { return data.slots[static_cast<size_t>(data.active)]; }
    void DropPending() {
        for (KeySet& d : dirty) d.clear();
        clearSlot.fill(false);
        metaDirty = false;
    }
    bool HasPending() const {
        if (metaDirty) return true;
        for (size_t s = 0; s < dirty.size(); ++s)
            if (!dirty[s].empty() || clearSlot[s]) return true;
        return false;
    }
    KeySet frequent;  // MarkFrequent

    ~Impl() {
        CloseDb();
        Unlock(&lockFd);
    }

    void CloseDb() {
        if (upsert) sqlite3_finalize(upsert);
        if (remove) sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    static bool Exec(sqlite3* conn, const char* sql, std::string* err = nullptr) {
        char* msg = nullptr;
        int rc = sqlite3_exec(conn, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            if (err) *err = msg ? msg : sqlite3_errstr(rc);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    // The first column of the first row of `sql` as text; *rc is SQLITE_OK
    // when the statement ran.
    static std::string QueryText(sqlite3* conn, const char* sql, int* rc) {
        sqlite3_stmt* st = nullptr;
        std::string v;
        *rc = sqlite3_prepare_v2(conn, sql, -1, &st, nullptr);
        if (*rc == SQLITE_OK) {
            *rc = sqlite3_step(st);
            if (*rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                v = t ? reinterpret_cast<const char*>(t) : "";
            }
            if (*rc == SQLITE_ROW || *rc == SQLITE_DONE) *rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        return v;
    }

    void Report(std::string_view key, const char* why) {
        if (reported.emplace(key).second)
            Log::Warn(
                Str("progress store ", path, ": ", Quoted(key, '"'), " holds ", why, "; it reads as absent"));
    }

    // ---- the read-only look at the file ------------------------------------

    // Reads the file without writing to it. A store of ours fills `loaded`
    // and, when the file can be written, leaves its connection in `db`.
    Probe Examine(Contents* loaded, std::string* why) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return Probe::New;
            *why = std::strerror(errno);
            return Probe::Unreadable;
        }
        // Only a regular file is ever read, replaced or moved aside: a device
        // or a FIFO given as the store (--store /dev/null) is left alone.
        if (!S_ISREG(st.st_mode)) {
            *why = KindOf(st.st_mode);
            return Probe::Special;
        }
        switch (LockFile(path, &lockFd)) {
            case Lock::Taken:
            case Lock::Failed:  // a file system without flock(): SQLite's locks still hold
                break;
            case Lock::Held:
                return Probe::Busy;
            case Lock::NotRegular:
                *why = "not a regular file";
                return Probe::Special;
        }
        const std::string wal = path + "-wal";
        struct stat walSt;
        const bool hadWal = ::stat(wal.c_str(), &walSt) == 0;
        const bool walHoldsFrames = hadWal && walSt.st_size > 0;
        // An empty file holds nothing; SQLite would take it as an empty
        // database too.
        if (st.st_size == 0 && !walHoldsFrames) return Probe::New;

        // The header first: a file that does not carry our application id is
        // decided without SQLite. Only a store whose first changes are still
        // in its WAL may show 0 there.
        unsigned char header[100];
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *why = std::strerror(errno);
            return Probe::Unreadable;
        }
        ssize_t got = ::read(fd, header, sizeof header);
        ::close(fd);
        if (got < 0) {
            *why = std::strerror(errno);
            return Probe::Unreadable;
        }
        if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) {
            *why = "not a database";
            return Probe::Foreign;
        }
        const uint32_t appId = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) |
                               (uint32_t{header[70]} << 8) | uint32_t{header[71]};
        if (appId != static_cast<uint32_t>(kApplicationId) && !(appId == 0 && walHoldsFrames)) {
            *why =
                "not a progress store (application id " + std::to_string(static_cast<int32_t>(appId)) + ")";
            return Probe::Foreign;
        }
        // A -journal beside the file is SQLite's to judge: it plays back only
        // a journal whose header checks out and passes over any other.

        const bool hadShm = Exists(path + "-shm");
        Probe r = ExamineWithSqlite(loaded, why);
        // Whatever the look made beside the file goes again (an empty -wal,
        // the -shm of a read-only connection), unless the store is kept open.
        std::error_code ec;
        if (!db && !hadWal && Exists(wal)) std::filesystem::remove(wal, ec);
        if (!hadShm && Exists(path + "-shm")) std::filesystem::remove(path + "-shm", ec);
        return r;
    }

    Probe ExamineWithSqlite(Contents* loaded, std::string* why) {
        // A connection that could write, kept from writing: query_only, no
        // checkpoint on close, and exclusive locking, under which SQLite keeps
        // the WAL index in memory instead of making a -shm file.
        sqlite3* conn = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK && sqlite3_db_readonly(conn, "main") != 1) {
            sqlite3_extended_result_codes(conn, 1);
            sqlite3_busy_timeout(conn, 0);
            sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Probe r = Exec(conn, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1", why)
                          ? ExamineOpen(conn, loaded, why)
                          : Probe::Unreadable;
            if (r == Probe::Ours) {
                db = conn;
                return r;
            }
            sqlite3_close(conn);
            if (r != Probe::Unreadable) return r;
        } else {
            sqlite3_close(conn);
        }
        // The file or its folder cannot be written: a read-only connection,
        // and where that cannot make its -shm (a read-only folder) and no WAL
        // is left over, the file read as it lies.
        std::string roWhy;
        Probe r = ExamineReadOnly(path.c_str(), SQLITE_OPEN_READONLY, loaded, &roWhy);
        if (r == Probe::Unreadable && !Exists(path + "-wal"))
            r = ExamineReadOnly(FileUri(path, "immutable=1").c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                loaded, &roWhy);
        if (r != Probe::Unreadable || why->empty()) *why = roWhy;
        return r;
    }

    Probe ExamineReadOnly(const char* name, int flags, Contents* loaded, std::string* why) {
        sqlite3* ro = nullptr;
        int rc = sqlite3_open_v2(name, &ro, flags, nullptr);
        if (rc != SQLITE_OK) {
            *why = ro ? sqlite3_errmsg(ro) : sqlite3_errstr(rc);
            sqlite3_close(ro);
            return FromError(rc);
        }
        sqlite3_extended_result_codes(ro, 1);
        sqlite3_busy_timeout(ro, 0);
        Probe r = ExamineOpen(ro, loaded, why);
        sqlite3_close(ro);
        return r;
    }

    Probe ExamineOpen(sqlite3* ro, Contents* loaded, std::string* why) {
        int rc;
        auto failed = [&] {
            *why = sqlite3_errmsg(ro);
            return FromError(rc);
        };
        std::string appId = QueryText(ro, "PRAGMA application_id", &rc);
        if (rc != SQLITE_OK) return failed();
        if (appId != std::to_string(kApplicationId)) {
            *why = "not a progress store (application id " + appId + ")";
            return Probe::Foreign;
        }
        const std::string version = QueryText(ro, "PRAGMA user_version", &rc);
        if (rc != SQLITE_OK) return failed();
        const int layout = std::atoi(version.c_str());
        if (layout > kSlotLayout) {
            *why = "made by a newer Wildhood (layout " + version + ")";
            return Probe::Foreign;
        }
        std::string cols = QueryText(ro,
                                     "SELECT count(*) FROM pragma_table_info('progress') "
                                     "WHERE name IN ('key','kind','value')",
                                     &rc);
        if (rc != SQLITE_OK) return failed();
        const std::string slotCol =
            QueryText(ro, "SELECT count(*) FROM pragma_table_info('progress') WHERE name = 'slot'", &rc);
        if (rc != SQLITE_OK) return failed();
        const std::string meta = QueryText(ro, "SELECT count(*) FROM pragma_table_info('meta')", &rc);
        if (rc != SQLITE_OK) return failed();
        const bool first = layout == kFirstLayout && slotCol == "0";
        const bool slotted = layout == kSlotLayout && slotCol == "1" && meta == "2";
        if (cols != "3" || !(first || slotted)) {
            *why = "unexpected table layout";
            return Probe::Foreign;
        }
        std::string check = QueryText(ro, "PRAGMA quick_check", &rc);
        if (rc != SQLITE_OK) return failed();
        if (check != "ok") {
            *why = "damaged (" + check + ")";
            return Probe::Foreign;
        }
        Contents found;
        found.layout = first ? kFirstLayout : kSlotLayout;
        if (slotted) {
            const int active =
                std::atoi(QueryText(ro, "SELECT value FROM meta WHERE name = 'slot'", &rc).c_str());
            if (rc != SQLITE_OK) return failed();
            found.active = active >= 1 && active <= kSlots ? active : 1;
        }
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(ro,
                                first ? "SELECT key, kind, value, 1 FROM progress"
                                      : "SELECT key, kind, value, slot FROM progress",
                                -1, &st, nullptr);
        if (rc != SQLITE_OK) return failed();
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
            int n = sqlite3_column_bytes(st, 0);
            std::string key(k ? k : "", k ? static_cast<size_t>(n) : 0);
            const sqlite3_int64 slot = sqlite3_column_int64(st, 3);
            Value v;
            const char* bad = nullptr;
            if (sqlite3_column_type(st, 3) != SQLITE_INTEGER || slot < 1 || slot > kSlots)
                Report(key, "a slot this game does not have");
            else if (ReadRow(st, &v, &bad))
                found.slots[static_cast<size_t>(slot)][std::move(key)] = v;
            else
                Report(key, bad);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return failed();
        *loaded = std::move(found);
        return Probe::Ours;
    }

    // ---- writing ------------------------------------------------------------

    enum class WriteOpen { Ok, Busy, Failed, Taken };

    // Makes a new, empty store at the path: built whole in a scratch file and
    // linked into place. Taken: another game made one there meanwhile.
    WriteOpen Create(std::string* why) {
        const std::string scratch = path + ".new-" + std::to_string(::getpid());
        std::error_code ec;
        auto removeScratch = [&] {
            for (const char* suffix : {"", "-journal", "-wal"}) std::filesystem::remove(scratch + suffix, ec);
        };
        removeScratch();
        // The scratch file is made (and locked) before SQLite fills it: its
        // lock tells a game starting meanwhile that it is not stale, and
        // becomes the store's lock once the file is linked into place.
        int scratchLock = -1;
#ifndef __EMSCRIPTEN__
        {
            int f = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (f < 0) {
                *why = std::strerror(errno);
                return WriteOpen::Failed;
            }
            struct stat byFd, byName;
            if (::flock(f, LOCK_EX | LOCK_NB) != 0 || ::fstat(f, &byFd) != 0 ||
                ::stat(scratch.c_str(), &byName) != 0 || byFd.st_ino != byName.st_ino) {
                // Another game took it for stale in the moment between the
                // two steps: that game is making the store, so look again.
                ::close(f);
                return WriteOpen::Taken;
            }
            scratchLock = f;
        }
#endif
        auto dropScratch = [&] {
            removeScratch();
            Unlock(&scratchLock);
        };
        sqlite3* conn = nullptr;
        int rc = sqlite3_open_v2(scratch.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        bool ok = false;
        if (rc != SQLITE_OK) {
            *why = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
        } else if (sqlite3_db_readonly(conn, "main") == 1) {
            *why = "the folder is read-only";
        } else if (Exec(conn,
                        ("PRAGMA page_size=" + std::to_string(kNewStorePageSize) +
                         "; BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) + "; " +
                         kCreateTables + "; COMMIT")
                            .c_str(),
                        why)) {
            std::string mode = QueryText(conn, "PRAGMA journal_mode=WAL", &rc);
            ok = rc == SQLITE_OK && mode == "wal";
            if (!ok) *why = rc == SQLITE_OK ? "cannot switch to WAL (" + mode + ")" : sqlite3_errmsg(conn);
        }
        if (sqlite3_close(conn) != SQLITE_OK && ok) {
            *why = "cannot close the new store";
            ok = false;
        }
        if (!ok) {
            dropScratch();
            return WriteOpen::Failed;
        }
        // An empty regular file at the path holds nothing: the new store
        // replaces it. Anything else there (a device, a FIFO) is never
        // removed; the link below then finds the path taken.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
            !Exists(path + "-wal"))
            std::filesystem::remove(path, ec);
        WriteOpen r = WriteOpen::Ok;
        if (::link(scratch.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST || Exists(path)) {
                r = WriteOpen::Taken;
            } else {
                // A file system without hard links: a rename does it.
                std::filesystem::rename(scratch, path, ec);
                if (ec) {
                    *why = ec.message();
                    r = WriteOpen::Failed;
                }
            }
        }
        if (r == WriteOpen::Ok) {
            Unlock(&lockFd);
            lockFd = scratchLock;
            scratchLock = -1;
        }
        dropScratch();
        return r;
    }

    // Removes the scratch files that a game killed while making a new store
    // left beside the path, whoever made them: one whose lock can be taken
    // has no game making it any more (and side files whose scratch file is
    // gone are left over too).
    void RemoveStaleScratch() {
        const std::filesystem::path p(path);
        const std::string base = p.filename().string();
        const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : ".";
        std::error_code ec;
        std::unordered_set<std::string> stale, live;
        std::vector<std::string> found;
        for (auto it = std::filesystem::directory_iterator(dir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            std::string scratch;
            const std::string name = it->path().filename().string();
            if (IsScratchName(name, base, &scratch)) found.push_back(name);
        }
        for (const std::string& name : found) {
            std::string scratch;
            long long pid = -1;
            IsScratchName(name, base, &scratch, &pid);
            if (stale.count(scratch) || live.count(scratch)) continue;
            const std::string full = (dir / scratch).string();
            if (!Exists(full)) {  // side files of a scratch file that is gone
                stale.insert(scratch);
                continue;
            }
            // The game that made it still runs: it is making its store now.
            if (ProcessRuns(pid)) {
                live.insert(scratch);
                continue;
            }
            int f = -1;
            Lock l = LockFile(full, &f);
            (l == Lock::Taken && f >= 0 ? stale : live).insert(scratch);
            // Removed while the lock is held, so no game takes it up meanwhile.
            if (l == Lock::Taken && f >= 0) {
                for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                    std::filesystem::remove(full + suffix, ec);
                Log::Info(Str("progress store ", path, ": removed ", scratch,
                              ", left by a game that stopped while making a new store"));
            }
            Unlock(&f);
        }
        for (const std::string& name : found) {
            std::string scratch;
            IsScratchName(name, base, &scratch);
            if (stale.count(scratch)) std::filesystem::remove(dir / name, ec);
        }
    }

    // Opens our store for writing and takes its lock for the run.
    WriteOpen OpenWriter(std::string* why) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            CloseDb();
            return WriteOpen::Failed;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 0);
        return PrepareWriter(why);
    }

    // Makes the open connection `db` the store's writer.
    WriteOpen PrepareWriter(std::string* why) {
        int rc = SQLITE_OK;
        auto failed = [&] {
            if (why->empty()) *why = sqlite3_errmsg(db);
            CloseDb();
            return WriteOpen::Failed;
        };
        if (sqlite3_db_readonly(db, "main") == 1) {
            *why = "the file is read-only";
            return failed();
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // Exclusive locking: the lock taken below is kept until the store
        // closes, and WAL needs no shared-memory file.
        if (!Exec(db, "PRAGMA query_only=0; PRAGMA locking_mode=EXCLUSIVE", why)) return failed();
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            CloseDb();
            return WriteOpen::Busy;
        }
        if (rc != SQLITE_OK) return failed();
        Exec(db, "COMMIT");
        std::string mode = QueryText(db, "PRAGMA journal_mode=WAL", &rc);
        if (rc != SQLITE_OK || mode != "wal") {
            if (rc == SQLITE_OK) *why = "cannot switch to WAL (" + mode + ")";
            return failed();
        }
        const int pageSize = std::atoi(QueryText(db, "PRAGMA page_size", &rc).c_str());
        if (rc != SQLITE_OK || pageSize <= 0) return failed();
        if (!Exec(db, "PRAGMA synchronous=NORMAL", why) ||
            !Exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kWalBytes)).c_str(), why) ||
            !Exec(db, ("PRAGMA wal_autocheckpoint=" + std::to_string(kWalBytes / pageSize)).c_str(), why))
            return failed();
        if (data.layout == kFirstLayout) {
            // A store of the first layout becomes slot 1 of the slotted one,
            // every row as it is, in one transaction; a copy of it as it was
            // is kept as a backup first.
            std::string backupWhy;
            if (!KeepBackupNow(&backupWhy))
                Log::Warn(Str("progress store ", path,
                              ": no backup before moving the saved game into slot 1 (", backupWhy, ")"));
            if (!Exec(db, "BEGIN IMMEDIATE", why)) return failed();
            if (!Exec(db, kMigrate, why) || !Exec(db, "COMMIT", why)) {
                Exec(db, "ROLLBACK");
                return failed();
            }
            data.layout = kSlotLayout;
            Log::Info(Str("progress store ", path, ": the saved game is now slot 1"));
        }
        if (sqlite3_prepare_v2(
                db,
                "INSERT INTO progress(slot, key, kind, value) VALUES(?1, ?2, ?3, ?4) "
                "ON CONFLICT(slot, key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                -1, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM progress WHERE slot = ?1 AND key = ?2", -1, &remove,
                               nullptr) != SQLITE_OK)
            return failed();
        return WriteOpen::Ok;
    }

    // ---- backups ------------------------------------------------------------

    std::string BackupName(int n) const {
        return path + ".backup-" + std::to_string(n);
    }

    // Writes a whole copy of the store as it is committed now beside it, as
    // the newest backup, and lets the oldest go. The copy is made complete in
    // a scratch file and renamed into place, so a backup is never half one.
    bool KeepBackupNow(std::string* why) {
        if (!db) {
            *why = "the store is not open for writing";
            return false;
        }
        const std::string scratch = path + ".backup-new";
        std::error_code ec;
        std::filesystem::remove(scratch, ec);
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(st, 1, scratch.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        if (!ok) *why = sqlite3_errmsg(db);
        sqlite3_finalize(st);
#ifndef __EMSCRIPTEN__
        if (ok) {
            // On the disk before it replaces an older backup.
            const int f = ::open(scratch.c_str(), O_RDONLY | O_CLOEXEC);
            ok = f >= 0 && ::fsync(f) == 0;
            if (f >= 0) ::close(f);
            if (!ok) *why = std::strerror(errno);
        }
#endif
        if (!ok) {
            std::filesystem::remove(scratch, ec);
            return false;
        }
        std::filesystem::remove(BackupName(kBackups), ec);
        for (int n = kBackups - 1; n >= 1; --n)
            if (Exists(BackupName(n))) std::filesystem::rename(BackupName(n), BackupName(n + 1), ec);
        std::filesystem::rename(scratch, BackupName(1), ec);
        if (ec) {
            *why = ec.message();
            std::filesystem::remove(scratch, ec);
            return false;
        }
        ++writes;
        return true;
    }

    // After the store was found damaged and moved aside: puts a copy of the
    // newest backup that reads as a sound store of ours at the path (the
    // backups stay as they are). True when one was restored.
    bool RestoreBackup() {
        for (int n = 1; n <= kBackups; ++n) {
            const std::string backup = BackupName(n);
            struct stat st;
            if (::stat(backup.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            Contents probe;
            std::string why;
            if (ExamineReadOnly(FileUri(backup, "immutable=1").c_str(),
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &probe, &why) != Probe::Ours) {
                Log::Warn(Str("progress store ", path, ": the backup ", backup, " cannot be used either (",
                              why, ")"));
                continue;
            }
            // Copied whole beside the path, then linked into place: the path
            // never holds half a store.
            const std::string scratch = path + ".restore-" + std::to_string(::getpid());
            std::error_code ec;
            std::filesystem::remove(scratch, ec);
            std::filesystem::copy_file(backup, scratch, ec);
            if (!ec && ::link(scratch.c_str(), path.c_str()) != 0) std::filesystem::rename(scratch, path, ec);
            std::error_code ec2;
            std::filesystem::remove(scratch, ec2);
            if (ec || !Exists(path)) {
                Log::Error(Str("progress store ", path, ": could not restore the backup ", backup, " (",
                               ec ? ec.message() : "it did not arrive", ")"));
                return false;
            }
            char when[64] = "";
            std::tm tm{};
            const std::time_t t = st.st_mtime;
            localtime_r(&t, &tm);
            std::strftime(when, sizeof when, "%d %b %Y %H:%M", &tm);
            restoredFrom = backup;
            restoredWhen = when;
            Log::Warn(Str("progress store ", path, ": restored the backup ", backup, " kept at ", when));
            return true;
        }
        return false;
    }

    // Makes the store if it is still to be made, then opens it for writing.
    // Failed leaves the store Waiting; Busy and Taken leave it in memory.
    WriteOpen StartWriting(std::string* why) {
        if (!fileExists) {
            WriteOpen c = Create(why);
            if (c != WriteOpen::Ok) return c;
            fileExists = true;
        }
        // The connection that examined the file is the writer when it can
        // be; a retry opens the file afresh.
        WriteOpen w = db ? PrepareWriter(why) : OpenWriter(why);
        if (w == WriteOpen::Ok) state = State::Saving;
        return w;
    }

    void MoveAside(const std::string& why) {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string target = path + ".bad-" + stamp;
        std::error_code ec;
        for (int n = 1; std::filesystem::exists(target, ec); ++n)
            target = path + ".bad-" + stamp + "-" + std::to_string(n);
        std::filesystem::rename(path, target, ec);
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::error_code e2;
            if (std::filesystem::exists(path + suffix, e2))
                std::filesystem::rename(path + suffix, target + suffix, e2);
        }
        if (ec)
            Log::Error(Str("progress store ", path, " is unusable (", why, ") and could not be moved aside (",
                           ec.message(), "); this run's progress is kept in memory only"));
        else {
            asideAs = target;
            Log::Warn(Str("progress store ", path, " is not a Wildhood store or is damaged (", why,
                          "); moved it to ", target, " and started a fresh store"));
        }
    }

    void GoBusy() {
        CloseDb();
        Unlock(&lockFd);
        state = State::Memory;
        busy = true;
        DropPending();
        Log::Error(Str("progress store ", path,
                       " is in use by another running Wildhood; this run's progress is kept in "
                       "memory only and will not be saved"));
    }

    // `keepConnection`: the file stays open (a full disk), so the next try
    // writes on the same connection.
    void GoWaiting(const std::string& why, bool keepConnection = false) {
        if (!keepConnection) CloseDb();
        state = State::Waiting;
        if (failureLogged) return;
        failureLogged = true;
        Log::Error(Str("progress store ", path, " cannot save (", why,
                       "); the game goes on from memory and saves when the disk takes writes again"));
    }

    void Open() {
        if (opened) return;
        opened = true;
        if (memoryOnly) return;
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        RemoveStaleScratch();
        // A few rounds: a file moved aside, or made by another game while we
        // looked, is looked at again.
        for (int round = 0; round < 3; ++round) {
            std::string why;
            Contents loaded;
            Probe p = Examine(&loaded, &why);
            // The file's lock stays only with a store of ours (and with the
            // empty file that a new store replaces).
            if (p != Probe::Ours && p != Probe::New) Unlock(&lockFd);
            switch (p) {
                case Probe::Busy:
                    GoBusy();
                    return;
                case Probe::Special:
                    unusable = true;
                    Log::Error(Str("progress store ", path, " is ", why,
                                   ", not a file a store can be kept in; it is left as it is and this "
                                   "run's progress is kept in memory only"));
                    return;
                case Probe::Unreadable:
                    unusable = true;
                    Log::Error(Str("cannot read the progress store ", path, " (", why,
                                   "); it is left as it is and this run's progress is kept in memory only"));
                    return;
                case Probe::Foreign:
                    MoveAside(why);
                    if (Exists(path)) {  // MoveAside logged why
                        unusable = true;
                        return;
                    }
                    // The newest sound backup takes its place, rather than
                    // an empty store.
                    if (restoredFrom.empty()) RestoreBackup();
                    continue;
                case Probe::Ours:
                    data = std::move(loaded);
                    fileExists = true;
                    break;
                case Probe::New:
                    fileExists = false;
                    break;
            }
            switch (StartWriting(&why)) {
                case WriteOpen::Ok:
                    return;
                case WriteOpen::Busy:
                    GoBusy();
                    return;
                case WriteOpen::Failed:
                    GoWaiting(why);
                    return;
                case WriteOpen::Taken:
                    Unlock(&lockFd);
                    continue;
            }
        }
        unusable = true;
        Log::Error(
            Str("progress store ", path, " keeps changing under this game; progress is kept in memory only"));
    }

    ValueMap& Slot(int slot) {
        return data.slots[static_cast<size_t>(slot)];
    }

    Value* Find(std::string_view key, int slot) {
        ValueMap& m = Slot(slot);
        auto it = m.find(key);
        return it == m.end() ? nullptr : &it->second;
    }
    Value* Find(std::string_view key) {
        return Find(key, data.active);
    }

    void Set(std::string_view key, const Value& v) {
        Open();
        ValueMap& m = values();
        auto it = m.find(key);
        if (it == m.end()) {
            m.emplace(std::string(key), v);
        } else {
            if (it->second.kind == v.kind && it->second.i == v.i &&
                std::memcmp(&it->second.f, &v.f, sizeof(float)) == 0)
                return;  // unchanged: nothing to commit
            it->second = v;
        }
        MarkDirty(data.active, key);
    }

    void Erase(std::string_view key) {
        ValueMap& m = values();
        auto it = m.find(key);
        if (it == m.end()) return;
        m.erase(it);
        MarkDirty(data.active, key);
    }

    // Every key of a slot goes; the next commit deletes its rows first.
    void EmptySlot(int slot) {
        Slot(slot).clear();
        dirty[static_cast<size_t>(slot)].clear();
        if (Keeping()) clearSlot[static_cast<size_t>(slot)] = true;
    }

    bool Keeping() const {
        return state == State::Saving || state == State::Waiting;
    }

    // The key goes into the next commit (a store kept in memory has none).
    void MarkDirty(int slot, std::string_view key) {
        KeySet& d = dirty[static_cast<size_t>(slot)];
        if (Keeping() && d.find(key) == d.end()) d.emplace(key);
    }

    bool Commit() {
        if (!Keeping()) {
            DropPending();
            return true;
        }
        if (!HasPending()) return true;
        std::string err;
        if (state == State::Waiting && !db) {
            switch (StartWriting(&err)) {
                case WriteOpen::Ok:
                    break;
                case WriteOpen::Failed:
                    CloseDb();
                    return false;
                case WriteOpen::Busy:
                    GoBusy();
                    return true;
                case WriteOpen::Taken:
                    Unlock(&lockFd);
                    state = State::Memory;
                    busy = true;
                    DropPending();
                    Log::Error(
                        Str("progress store ", path,
                            " was made by another running Wildhood meanwhile; this run's progress is kept "
                            "in memory only"));
                    return true;
            }
        }
        bool ok = Exec(db, "BEGIN IMMEDIATE", &err);
        for (int slot = 1; ok && slot <= kSlots; ++slot) {
            if (clearSlot[static_cast<size_t>(slot)])
                ok = Exec(db, ("DELETE FROM progress WHERE slot = " + std::to_string(slot)).c_str(), &err);
            const KeySet& keys = dirty[static_cast<size_t>(slot)];
            for (auto it = keys.begin(); ok && it != keys.end(); ++it) {
                const std::string& key = *it;
                const Value* v = Find(key, slot);
                sqlite3_stmt* st = v ? upsert : remove;
                sqlite3_reset(st);
                sqlite3_bind_int(st, 1, slot);
                sqlite3_bind_text(st, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (v) {
                    sqlite3_bind_int(st, 3, v->kind);
                    if (v->kind == kKindInt)
                        sqlite3_bind_int(st, 4, v->i);
                    else
                        sqlite3_bind_double(st, 4, v->f);
                }
                ok = sqlite3_step(st) == SQLITE_DONE;
                sqlite3_reset(st);
            }
        }
        if (ok && metaDirty)
            ok = Exec(db,
                      ("INSERT INTO meta(name, value) VALUES('slot', " + std::to_string(data.active) +
                       ") ON CONFLICT(name) DO UPDATE SET value = excluded.value")
                          .c_str(),
                      &err);
        if (ok) ok = Exec(db, "COMMIT", &err);
        if (!ok) {
            const int code = sqlite3_extended_errcode(db) & 0xff;
            if (err.empty()) err = sqlite3_errmsg(db);
            Exec(db, "ROLLBACK");
            // A full disk (or a write that failed) keeps the connection: the
            // next try writes through it once the disk has room. Closing it
            // would fold the WAL into the file and free its space, so the
            // next few commits would fit and the store would swing between
            // "cannot save" and "saved again" while the disk stays full.
            // Anything else (a file that became read-only) drops the
            // connection; the next try opens the file afresh.
            GoWaiting(err, code == SQLITE_FULL || code == SQLITE_IOERR);
            return false;
        }
        state = State::Saving;
        if (failureLogged) Log::Info(Str("progress store ", path, ": saved again"));
        failureLogged = false;
        DropPending();
        ++writes;
        return true;
    }

    std::string Notice() const {
        if (busy) return "Progress is not being saved: another running Wildhood is using the save file.";
        if (unusable) return "Progress is not being saved: the save file cannot be used.";
        if (state == State::Waiting)
            return "Progress is not being saved: the disk cannot take it now. It is kept and saved when it "
                   "can be.";
        return "";
    }
};

ProgressStore::ProgressStore(std::string path) : impl_(std::make_unique<Impl>()) {
    impl_->memoryOnly = path.empty() || path == ":memory:";
    impl_->path = std::move(path);
}

ProgressStore::~ProgressStore() {
    if (impl_->opened && !impl_->Commit())
        Log::Error(Str("progress store ", impl_->path, ": closing with ", pendingCount(),
                       " changes the disk did not take"));
}

std::string ProgressStore::DefaultPath() {
#ifdef __EMSCRIPTEN__
    // The folder the browser keeps (IndexedDB), mounted by the page's loader.
    return "/save/progress.db";
#endif
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/wildhood/progress.db";
}

int ProgressStore::GetInt(std::string_view key) const {
    impl_->Open();
    const Value* v = impl_->Find(key);
    return v && v->kind == kKindInt ? v->i : 0;
}

float ProgressStore::GetFloat(std::string_view key) const {
    impl_->Open();
    const Value* v = impl_->Find(key);
    return v && v->kind == kKindFloat ? v->f : 0.0f;
}

void ProgressStore::SetInt(std::string_view key, int value) {
    Value v;
    v.kind = kKindInt;
    v.i = value;
    impl_->Set(key, v);
}

void ProgressStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // Not a value a float key can hold (SQLite would store a NaN as NULL
        // and refuse the commit): the key becomes absent.
        impl_->Open();
        impl_->Report(key, "a float that is not finite");
        impl_->Erase(key);
        return;
    }
    Value v;
    v.kind = kKindFloat;
    v.f = value;
    impl_->Set(key, v);
}

bool ProgressStore::HasKey(std::string_view key) const {
    impl_->Open();
    return impl_->Find(key) != nullptr;
}

void ProgressStore::DeleteKey(std::string_view key) {
    impl_->Open();
    impl_->Erase(key);
}

void ProgressStore::DeleteAll() {
    impl_->Open();
    impl_->EmptySlot(impl_->data.active);
}

bool ProgressStore::Commit() {
    return impl_->Commit();
}

int ProgressStore::pendingCount() const {
    int n = impl_->metaDirty ? 1 : 0;
    for (size_t slot = 0; slot < impl_->dirty.size(); ++slot)
        n += static_cast<int>(impl_->dirty[slot].size()) + (impl_->clearSlot[slot] ? 1 : 0);
    return n;
}

int ProgressStore::writeCount() const {
    return impl_->writes;
}

void ProgressStore::MarkFrequent(std::string_view key) {
    impl_->frequent.emplace(key);
}

int ProgressStore::frequentPendingCount() const {
    int n = 0;
    const KeySet& dirty = impl_->dirty[static_cast<size_t>(impl_->data.active)];
    for (const std::string& key : impl_->frequent) n += dirty.count(key) ? 1 : 0;
    return n;
}

const std::string& ProgressStore::path() const {
    return impl_->path;
}

bool ProgressStore::durable() const {
    impl_->Open();
    return impl_->state == State::Saving;
}

bool ProgressStore::busy() const {
    impl_->Open();
    return impl_->busy;
}

std::string ProgressStore::saveNotice() const {
    return impl_->Notice();
}

std::string ProgressStore::setAsideNotice() const {
    impl_->Open();
    if (impl_->asideAs.empty()) return "";
    const std::string aside = std::filesystem::path(impl_->asideAs).filename().string();
    if (!impl_->restoredFrom.empty())
        return "Your saved game could not be read, so the backup kept at " + impl_->restoredWhen +
               " has been restored. The unreadable file is kept as " + aside + " beside it.";
    return "Your saved game could not be read, so a new game has begun. The old save file is kept as " +
           aside + " beside it.";
}

int ProgressStore::slot() const {
    impl_->Open();
    return impl_->data.active;
}

bool ProgressStore::SelectSlot(int slot) {
    if (slot < 1 || slot > kSlotCount) return false;
    impl_->Open();
    if (impl_->data.active == slot) return true;
    impl_->data.active = slot;
    if (impl_->Keeping()) impl_->metaDirty = true;
    return true;
}

bool ProgressStore::SlotInUse(int slot) const {
    if (slot < 1 || slot > kSlotCount) return false;
    impl_->Open();
    return !impl_->Slot(slot).empty();
}

int ProgressStore::GetSlotInt(int slot, std::string_view key) const {
    if (slot < 1 || slot > kSlotCount) return 0;
    impl_->Open();
    const Value* v = impl_->Find(key, slot);
    return v && v->kind == kKindInt ? v->i : 0;
}

float ProgressStore::GetSlotFloat(int slot, std::string_view key) const {
    if (slot < 1 || slot > kSlotCount) return 0.0f;
    impl_->Open();
    const Value* v = impl_->Find(key, slot);
    return v && v->kind == kKindFloat ? v->f : 0.0f;
}

bool ProgressStore::ClearSlot(int slot) {
    if (slot < 1 || slot > kSlotCount) return false;
    impl_->Open();
    // What is deleted stays in a backup for a while.
    if (impl_->state == State::Saving && !impl_->Slot(slot).empty()) KeepBackup(nullptr);
    impl_->EmptySlot(slot);
    return Commit();
}

bool ProgressStore::KeepBackup(std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    impl_->Open();
    if (impl_->memoryOnly || impl_->state != State::Saving) {
        why = "progress is not being saved to a file";
        return false;
    }
    if (!Commit()) {
        why = "the store could not be saved first";
        return false;
    }
    if (!impl_->KeepBackupNow(&why)) {
        Log::Warn(Str("progress store ", impl_->path, ": could not keep a backup (", why, ")"));
        return false;
    }
    return true;
}

std::string ProgressStore::BackupPath(int n) const {
    if (n < 1 || n > kBackups) return "";
    return impl_->BackupName(n);
}

bool ProgressStore::ExportSlot(int slot, std::string* text, std::string* error) const {
    if (slot < 1 || slot > kSlotCount) {
        *error = Str("there is no slot ", slot, " (slots are 1 to ", kSlotCount, ")");
        return false;
    }
    impl_->Open();
    const ValueMap& m = impl_->Slot(slot);
    if (m.empty()) {
        *error = Str("slot ", slot, " holds no game");
        return false;
    }
    SaveKeys keys;
    for (const auto& [key, v] : m) keys[key] = SaveValue{v.kind == kKindFloat, v.i, v.f};
    std::string skipped;
    *text = save_file::Write(keys, &skipped);
    if (!skipped.empty())
        Log::Warn(
            Str("progress store ", impl_->path, ": slot ", slot,
                " holds keys a saved game cannot carry, left out of the export: ", Quoted(skipped, '"')));
    return true;
}

bool ProgressStore::ImportSlot(int slot, std::string_view text, std::string* error) {
    if (slot < 1 || slot > kSlotCount) {
        *error = Str("there is no slot ", slot, " (slots are 1 to ", kSlotCount, ")");
        return false;
    }
    SaveKeys keys;
    if (!save_file::Read(text, &keys, error)) return false;
    impl_->Open();
    if (impl_->busy) {
        *error = "another running Wildhood is using the save file";
        return false;
    }
    // The run it replaces stays in a backup; the slot's run is replaced
    // whole, in one commit.
    if (impl_->state == State::Saving && !impl_->Slot(slot).empty()) KeepBackup(nullptr);
    impl_->EmptySlot(slot);
    ValueMap& m = impl_->Slot(slot);
    for (const auto& [key, v] : keys) {
        Value value;
        value.kind = v.isFloat ? kKindFloat : kKindInt;
        value.i = v.isFloat ? 0 : v.i;
        value.f = v.isFloat ? v.f : 0;
        m[key] = value;
        impl_->MarkDirty(slot, key);
    }
    if (!Commit()) {
        *error =
            "the saved game was read, but the disk did not take it yet; it is kept and saved when it can be";
        return false;
    }
    return true;
}

}  // namespace wh
