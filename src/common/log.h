// The platform log: leveled lines to stderr. Tests capture the lines with
// LogCapture and assert on them. Each line is one line whatever text it
// carries: control bytes in it are written as escapes (a newline as \n, an
// escape byte as \x1b), and the capture holds the escaped text.
//
//   Log::Warn("RADAR: You must assign a player!");
//   Log::Error(Str("cannot open ", path));
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace wh {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Write(LogLevel level, const std::string& text);
    static void Debug(const std::string& t) { Write(LogLevel::Debug, t); }
    static void Info(const std::string& t) { Write(LogLevel::Info, t); }
    static void Warn(const std::string& t) { Write(LogLevel::Warning, t); }
    static void Error(const std::string& t) { Write(LogLevel::Error, t); }
    // Lines below this level are dropped (default Info; WH_LOG_LEVEL=debug lowers it).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

// While alive, collects every log line (and by default keeps them off stderr).
class LogCapture {
  public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* previous_;
};

template <typename... Args>
std::string Str(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}

}  // namespace wh
