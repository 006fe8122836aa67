// Helpers of the progress store tests: a temporary folder, the bytes of a
// file, and raw SQLite files made the way another program (or a damaged or
// hand-edited store) would leave them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace wh::store_test {

namespace fs = std::filesystem;

// "WHPS", the application id our stores carry.
constexpr int kOurApplicationId = 0x57485053;
constexpr const char* kOurTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT "
    "ROWID";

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
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Snapshot() const;

  private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::map<std::string, std::string> TempDir::Snapshot() const {
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(path_))
        files[e.path().filename().string()] = ReadBytes(e.path().string());
    return files;
}

// Runs SQL on a file directly, as another program would; fails the test on an
// error.
inline void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in: " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace wh::store_test
