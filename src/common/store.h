// The progress store: 32-bit ints and floats under string keys, the saved
// game. Reads and writes are served from memory; every key changed in a frame
// is committed to SQLite (WAL) in one transaction at the end of that frame,
// and on close, so a crash loses at most the frame in progress.
//
//   ProgressStore* store = ProgressStore::Of(engine());   // from a component
//   int level = store->GetInt("CHARACTERLEVEL");          // absent: 0
//   store->SetFloat("BUYUME_X", 0.7f);
//
// Contract: an absent key reads 0 or 0.0; a write replaces the value and its
// kind; reading a key as the other kind reads 0. Keys are stored verbatim
// (any bytes, bound as SQL parameters).
//
// The file: EngineConfig::storePath (the --store option); when that is empty,
// the environment variable WH_STORE_PATH; else $XDG_DATA_HOME/wildhood/progress.db
// (~/.local/share/wildhood/ without XDG_DATA_HOME). The path ":memory:" keeps
// the store in memory only (the test programs run that way). The file is
// opened at the first use. One that is not a store of ours (or is damaged) is
// moved aside to <path>.bad-<time> with a log line and a fresh store starts;
// one held by another running game is left alone: this run keeps its
// progress in memory only, after a clear log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wh {

class Engine;

class ProgressStore {
  public:
    // An open store on `path` (see above for ":memory:").
    explicit ProgressStore(std::string path);
    ~ProgressStore();  // commits what is pending
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // The store of an engine.
    static ProgressStore* Of(Engine& engine);
    // The default file path (XDG rules above), ignoring the config.
    static std::string DefaultPath();

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits the changed keys in one transaction (the end of every frame
    // calls it). Returns false, with a log line, if the file could not take
    // them (they stay pending for the next commit).
    bool Commit();
    int pendingCount() const;

    const std::string& path() const;
    // False when running in memory only (":memory:", or the file was busy or
    // unusable).
    bool durable() const;
    // True when another running game holds the file.
    bool busy() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wh
