// The file the player's settings live in: a small SQLite database of named
// text values beside the progress store, with a version of its own
// (user_version). It is apart from the saved game on purpose: a reset of
// progress, a new game or a damaged save never touches the settings.
//
//   SettingsStore file(SettingsStore::PathBeside(progressPath));
//   std::string v;
//   if (file.Get("sound.master", v)) ...;         // as it was stored
//   file.Write({{"sound.master", "0.8"}, ...});    // one transaction
//
// The path: "progress.db" -> "progress.settings.db" beside it (any other name
// gets ".settings"); ":memory:" keeps the settings in memory only. The file is
// read once, at the start. One that is not a settings file of ours (or is
// damaged) is moved aside to <path>.bad-<time> with one log line, and the
// settings start from their defaults; a path that is not a regular file is
// never read or replaced (the run keeps its settings in memory). A file of a
// later version is read for the names this game knows. Writes replace the
// values named and keep every other row.
#pragma once

#include <map>
#include <string>

namespace wh {

class SettingsStore {
  public:
    static constexpr int kVersion = 1;

    explicit SettingsStore(std::string path);
    static std::string PathBeside(const std::string& progressPath);

    bool Get(const std::string& name, std::string& value) const;
    // Whether the file held settings when it was read (a first run's has none).
    bool hadSettings() const { return !values_.empty(); }

    // Stores the values in one transaction; false, with one log line until a
    // write succeeds again, when the file cannot take them.
    bool Write(const std::map<std::string, std::string>& values);

    const std::string& path() const { return path_; }
    bool inMemory() const { return memoryOnly_; }

  private:
    void Read();
    void SetAside(const std::string& why);

    std::string path_;
    bool memoryOnly_ = false;
    bool writeFailed_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace wh
