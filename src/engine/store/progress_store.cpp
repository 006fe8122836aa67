// ProgressStore on SQLite. The values live in a hash map (reads and writes
// never touch the file); the keys changed since the last commit are written in
// one transaction by Commit(). The file is opened at the first use with an
// exclusive lock held for the whole run, so a second game on the same file
// finds it busy and stays away from it.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "common/log.h"
#include "common/store.h"

namespace wh {

namespace {

// "WHPS": marks a progress store of ours in the file header.
constexpr int kApplicationId = 0x57485053;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Value {
    int kind = kKindInt;
    int i = 0;
    float f = 0;
};

enum class OpenResult { Ok, Busy, Foreign, Failed };

}  // namespace

struct ProgressStore::Impl {
    std::string path;
    bool memoryOnly = false;
    bool opened = false;  // the open was attempted
    bool durable = false;
    bool busy = false;
    bool commitFailing = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty;
    bool clearAll = false;

    ~Impl() { CloseDb(); }

    void CloseDb() {
        if (upsert) sqlite3_finalize(upsert);
        if (remove) sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool Exec(const char* sql, std::string* err = nullptr) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            if (err) *err = msg ? msg : sqlite3_errstr(rc);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    int QueryInt(const char* sql, int* rc) {
        sqlite3_stmt* st = nullptr;
        *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int v = 0;
        if (*rc == SQLITE_OK) {
            *rc = sqlite3_step(st);
            if (*rc == SQLITE_ROW) {
                v = sqlite3_column_int(st, 0);
                *rc = SQLITE_OK;
            } else if (*rc == SQLITE_DONE) {
                *rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return v;
    }

    static bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

    OpenResult TryOpen(std::string* why) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            CloseDb();
            return OpenResult::Failed;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 0);
        // Exclusive locking: the lock taken by the first write below is kept
        // until the store closes, and WAL needs no shared-memory file.
        if (!Exec("PRAGMA locking_mode=EXCLUSIVE", why)) return OpenResult::Failed;
        // Take the lock first: a busy file must not be read as a broken one.
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (IsBusy(rc)) return OpenResult::Busy;
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            int basic = rc & 0xff;
            return basic == SQLITE_NOTADB || basic == SQLITE_CORRUPT ? OpenResult::Foreign
                                                                     : OpenResult::Failed;
        }
        Exec("COMMIT");
        // journal_mode answers with the mode it ended in.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        std::string mode;
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (IsBusy(rc)) return OpenResult::Busy;
        if (mode != "wal") {
            *why = mode.empty() ? sqlite3_errmsg(db) : "cannot switch to WAL (" + mode + ")";
            int basic = rc & 0xff;
            return basic == SQLITE_NOTADB || basic == SQLITE_CORRUPT ? OpenResult::Foreign
                                                                     : OpenResult::Failed;
        }
        if (!Exec("PRAGMA synchronous=NORMAL", why)) return OpenResult::Failed;

        int appId = QueryInt("PRAGMA application_id", &rc);
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return OpenResult::Foreign;
        }
        int tables = QueryInt("SELECT count(*) FROM sqlite_master", &rc);
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return OpenResult::Foreign;
        }
        if (appId != kApplicationId && !(appId == 0 && tables == 0)) {
            *why = "not a progress store";
            return OpenResult::Foreign;
        }
        if (appId == kApplicationId) {
            sqlite3_stmt* qc = nullptr;
            std::string result;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &qc, nullptr) == SQLITE_OK &&
                sqlite3_step(qc) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(qc, 0));
            sqlite3_finalize(qc);
            if (result != "ok") {
                *why = "damaged (" + (result.empty() ? std::string(sqlite3_errmsg(db)) : result) + ")";
                return OpenResult::Foreign;
            }
        }
        std::string err;
        if (!Exec("CREATE TABLE IF NOT EXISTS progress("
                  "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID",
                  &err) ||
            !Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), &err)) {
            *why = err;
            return OpenResult::Foreign;
        }
        // A store of ours must have the columns we read.
        int cols = QueryInt(
            "SELECT count(*) FROM pragma_table_info('progress') "
            "WHERE name IN ('key','kind','value')",
            &rc);
        if (rc != SQLITE_OK || cols != 3) {
            *why = "unexpected table layout";
            return OpenResult::Foreign;
        }
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO progress(key, kind, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM progress WHERE key = ?1", -1, &remove, nullptr) !=
                SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return OpenResult::Failed;
        }
        return Load(why) ? OpenResult::Ok : OpenResult::Foreign;
    }

    bool Load(std::string* why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM progress", -1, &st, nullptr) != SQLITE_OK) {
            *why = sqlite3_errmsg(db);
            return false;
        }
        std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> loaded;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
            int n = sqlite3_column_bytes(st, 0);
            std::string key(k ? k : "", k ? static_cast<size_t>(n) : 0);
            Value v;
            v.kind = sqlite3_column_int(st, 1);
            if (v.kind == kKindInt) {
                v.i = static_cast<int>(sqlite3_column_int64(st, 2));
            } else if (v.kind == kKindFloat) {
                v.f = static_cast<float>(sqlite3_column_double(st, 2));
            } else {
                continue;  // a kind we do not know reads as absent
            }
            loaded[std::move(key)] = v;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            *why = sqlite3_errmsg(db);
            return false;
        }
        values = std::move(loaded);
        return true;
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
        else
            Log::Warn(Str("progress store ", path, " is not a Wildhood store or is damaged (", why,
                          "); moved it to ", target, " and started a fresh store"));
    }

    void Open() {
        if (opened) return;
        opened = true;
        if (memoryOnly) return;
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string why;
            OpenResult r = TryOpen(&why);
            if (r == OpenResult::Ok) {
                durable = true;
                return;
            }
            CloseDb();
            if (r == OpenResult::Busy) {
                busy = true;
                Log::Error(Str("progress store ", path,
                               " is in use by another running Wildhood; this run's progress is kept in "
                               "memory only and will not be saved"));
                return;
            }
            if (r == OpenResult::Failed || attempt == 1) {
                Log::Error(Str("cannot open the progress store ", path, " (", why,
                               "); this run's progress is kept in memory only"));
                return;
            }
            MoveAside(why);
            std::error_code e2;
            if (std::filesystem::exists(path, e2)) return;  // MoveAside logged why
        }
    }

    Value* Find(std::string_view key) {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    void Set(std::string_view key, const Value& v) {
        Open();
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), v);
        } else {
            if (it->second.kind == v.kind && it->second.i == v.i &&
                std::memcmp(&it->second.f, &v.f, sizeof(float)) == 0)
                return;  // unchanged: nothing to commit
            it->second = v;
        }
        MarkDirty(key);
    }

    // The key goes into the next commit (a store kept in memory has none).
    void MarkDirty(std::string_view key) {
        if (durable && dirty.find(key) == dirty.end()) dirty.emplace(key);
    }

    bool Commit() {
        if (!durable || (dirty.empty() && !clearAll)) {
            if (!durable) {
                dirty.clear();
                clearAll = false;
            }
            return true;
        }
        bool ok = Exec("BEGIN IMMEDIATE");
        if (ok && clearAll) ok = Exec("DELETE FROM progress");
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            const std::string& key = *it;
            const Value* v = Find(key);
            sqlite3_stmt* st = v ? upsert : remove;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (v) {
                sqlite3_bind_int(st, 2, v->kind);
                if (v->kind == kKindInt)
                    sqlite3_bind_int(st, 3, v->i);
                else
                    sqlite3_bind_double(st, 3, v->f);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        std::string err;
        if (ok) ok = Exec("COMMIT", &err);
        if (!ok) {
            if (err.empty()) err = sqlite3_errmsg(db);
            Exec("ROLLBACK");
            if (!commitFailing)
                Log::Error(Str("progress store ", path, ": commit failed (", err, "); will retry"));
            commitFailing = true;
            return false;
        }
        if (commitFailing) Log::Info(Str("progress store ", path, ": commits work again"));
        commitFailing = false;
        dirty.clear();
        clearAll = false;
        return true;
    }
};

ProgressStore::ProgressStore(std::string path) : impl_(std::make_unique<Impl>()) {
    impl_->memoryOnly = path.empty() || path == ":memory:";
    impl_->path = std::move(path);
}

ProgressStore::~ProgressStore() {
    if (impl_->opened) impl_->Commit();
}

std::string ProgressStore::DefaultPath() {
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
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->MarkDirty(key);
}

void ProgressStore::DeleteAll() {
    impl_->Open();
    impl_->values.clear();
    impl_->dirty.clear();
    if (impl_->durable) impl_->clearAll = true;
}

bool ProgressStore::Commit() {
    return impl_->Commit();
}

int ProgressStore::pendingCount() const {
    return static_cast<int>(impl_->dirty.size()) + (impl_->clearAll ? 1 : 0);
}

const std::string& ProgressStore::path() const {
    return impl_->path;
}

bool ProgressStore::durable() const {
    impl_->Open();
    return impl_->durable;
}

bool ProgressStore::busy() const {
    impl_->Open();
    return impl_->busy;
}

}  // namespace wh
