// Reading a store file as the kill tests check it: each row of a query, a
// column as text, and SQLite's own integrity verdict. The first failure of a
// query is kept in `error` (and then returned as the verdict), so a file the
// game cannot read never passes for a sound one.
#pragma once

#include <sqlite3.h>

#include <string>

namespace wh::faults {

class StoreFileReader {
  public:
    explicit StoreFileReader(sqlite3* conn) : conn_(conn) {}

    template <class Row>
    void Each(const char* sql, Row&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(conn_, sql, -1, &st, nullptr) != SQLITE_OK) {
            if (error.empty()) error = std::string(sql) + ": " + sqlite3_errmsg(conn_);
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    }

    static std::string Text(sqlite3_stmt* st, int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("NULL");
    }

    // "ok" for a sound file; otherwise what SQLite or the first failed query said.
    std::string Integrity() {
        std::string verdict;
        Each("PRAGMA integrity_check", [&](sqlite3_stmt* st) { verdict += Text(st, 0); });
        return error.empty() ? verdict : error;
    }

    std::string error;

  private:
    sqlite3* conn_;
};

}  // namespace wh::faults
