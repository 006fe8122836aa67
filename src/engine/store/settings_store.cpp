// The settings file: reading it once unknown-safe, setting aside a file that
// is not ours, and writing values in one transaction.
#include "engine/store/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "common/log.h"

namespace wh {

namespace {

// Closes the connection on every return. SQLite refuses to close one with unfinalized statements,
// so each path below finalizes its statements first. A failed open can still leave a handle, which
// is closed here too.
struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close(db);
    }
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// "wildhood.db" gives "wildhood.settings.db" and "wildhood" gives "wildhood.settings". Progress
// kept in memory keeps the settings in memory as well.
std::string SettingsStore::PathBeside(const std::string& progressPath) {
    if (progressPath.empty() || progressPath == ":memory:") return ":memory:";
    const std::string ext = ".db";
    if (progressPath.size() > ext.size() && progressPath.ends_with(ext))
        return progressPath.substr(0, progressPath.size() - ext.size()) + ".settings.db";
    return progressPath + ".settings";
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    memoryOnly_ = path_ == ":memory:";
    if (!memoryOnly_) Read();
}

// On a miss `value` is left as it was, so a caller may fill it beforehand.
bool SettingsStore::Get(const std::string& name, std::string& value) const {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    value = it->second;
    return true;
}

// Moving the file frees its path, so the next Write creates a fresh one there and the old content
// survives under the new name.
void SettingsStore::SetAside(const std::string& why) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path_ + ".bad-" + stamp;
    std::error_code ec;
    // A rename can replace an existing file, so a second one set aside within the same second gets
    // "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(target, ec) && n < 100; ++n)
        target = path_ + ".bad-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        Log::Warn(Str("settings: ", path_, " ", why, "; it cannot be moved aside (", ec.message(),
                      "), so the settings stay at their defaults and are kept for this run only"));
        // From here Write leaves the disk alone, so the file that could not be moved is not
        // written over.
        memoryOnly_ = true;
        return;
    }
    Log::Warn(Str("settings: ", path_, " ", why, "; moved to ", target,
                  " and the settings start from their defaults"));
}

// Runs once, from the constructor. Every early return leaves values_ empty, which means defaults;
// memoryOnly_ decides whether later writes may touch the path.
void SettingsStore::Read() {
    struct stat st {};
    // lstat looks at the path itself, so a symbolic link is not followed and counts as no regular
    // file below.
    if (::lstat(path_.c_str(), &st) != 0) return;  // a first run: nothing stored yet
    if (!S_ISREG(st.st_mode)) {
        Log::Warn(
            Str("settings: ", path_, " is not a regular file; the settings are kept for this run only"));
        memoryOnly_ = true;
        return;
    }
    Db c;
    // Read-only, so reading never creates a file. SQLite reads the content lazily: a file of
    // another kind can pass here and fail at the first query.
    if (sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        SetAside("cannot be opened");
        return;
    }
    sqlite3_busy_timeout(c.db, 500);
    // The header check: a file that is not a database fails here.
    int version = -1;
    sqlite3_stmt* st_ = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &st_, nullptr) == SQLITE_OK &&
        sqlite3_step(st_) == SQLITE_ROW)
        version = sqlite3_column_int(st_, 0);
    // Taken right after the step, before further calls on the connection can change it.
    const int rc = sqlite3_errcode(c.db);
    sqlite3_finalize(st_);
    if (version < 0) {
        // Another connection holds the file, which may be perfectly good: it is not moved, and
        // this run does not write its defaults over it.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            Log::Warn(
                Str("settings: ", path_, " is busy; the settings start from their defaults for this run"));
            memoryOnly_ = true;
        } else {
            SetAside("is not a settings file");
        }
        return;
    }
    if (sqlite3_prepare_v2(c.db, "SELECT name, value FROM settings", -1, &st_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st_);
        // An empty database (a write that never finished its first
        // transaction) is simply a fresh file; anything else is not ours.
        sqlite3_stmt* count = nullptr;
        // Stays -1 if even the count fails, so only a definite 0 passes as a fresh file.
        int tables = -1;
        if (sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_master", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            tables = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        if (tables != 0) SetAside("holds no settings table");
        return;
    }
    int step;
    while ((step = sqlite3_step(st_)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st_, 0);
        if (!name) continue;
        // A value that is not text reads as empty: the setting's own check
        // then falls back to its default with a line that names it.
        const bool text = sqlite3_column_type(st_, 1) == SQLITE_TEXT;
        const unsigned char* value = text ? sqlite3_column_text(st_, 1) : nullptr;
        // SQLite's text pointers last only until the next step; the map keeps its own copies.
        values_[reinterpret_cast<const char*>(name)] = value ? reinterpret_cast<const char*>(value) : "";
    }
    sqlite3_finalize(st_);
    // Rows read before the error are dropped too, so a half-read file does not mix with defaults.
    if (step != SQLITE_DONE) {
        values_.clear();
        SetAside("is damaged");
        return;
    }
    if (version > kVersion)
        Log::Info(Str("settings: ", path_, " was written by a later version (", version,
                      "); the settings this game knows are read from it"));
}

// The values go into memory first, so Get sees them even if the disk write fails. Memory-only
// counts as success, since a retry could not do more. Only the names in `values` are written;
// other rows in the file stay.
bool SettingsStore::Write(const std::map<std::string, std::string>& values) {
    for (const auto& [k, v] : values) values_[k] = v;
    if (memoryOnly_) return true;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    Db c;
    bool ok = sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(c.db, 500);
        // IMMEDIATE takes the write lock at the start, so a busy file shows here, after up to half
        // a second's wait, and not midway through the rows.
        ok = Exec(c.db, "BEGIN IMMEDIATE") &&
             Exec(c.db, "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
        int version = 0;
        sqlite3_stmt* st = nullptr;
        if (ok && sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        // A later version's file keeps its number: its own rows stay too.
        if (ok && version < kVersion) ok = Exec(c.db, Str("PRAGMA user_version = ", kVersion).c_str());
        st = nullptr;
        ok = ok && sqlite3_prepare_v2(c.db, "INSERT OR REPLACE INTO settings (name, value) VALUES (?1, ?2)",
                                      -1, &st, nullptr) == SQLITE_OK;
        for (auto it = values.begin(); ok && it != values.end(); ++it) {
            sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, it->second.data(), static_cast<int>(it->second.size()),
                              SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            // A stepped statement must be reset before it takes new values; the step's result is
            // already in `ok`.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Nothing reaches the file for good before this. After any failed step the old rows stay
        // whole.
        ok = ok && Exec(c.db, "COMMIT");
        if (!ok) Exec(c.db, "ROLLBACK");
    }
    if (!ok && !writeFailed_)
        Log::Warn(Str("settings: cannot save them to ", path_, " (",
                      c.db ? sqlite3_errmsg(c.db) : "cannot open it",
                      "); the game keeps them and tries again"));
    // Only the first failure of a run of them is logged, as the caller may retry every second; a
    // success arms the warning again.
    writeFailed_ = !ok;
    return ok;
}

}  // namespace wh
