#include "common/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wh {
namespace {
LogCapture* g_capture = nullptr;
LogLevel InitialLevel() {
    const char* env = std::getenv("WH_LOG_LEVEL");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}
LogLevel g_min = InitialLevel();
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::SetMinimumLevel(LogLevel level) { g_min = level; }
LogLevel Log::MinimumLevel() { return g_min; }

void Log::Write(LogLevel level, const std::string& text) {
    if (g_capture) {
        g_capture->lines_.push_back({level, text});
        if (!g_capture->echo_) return;
    }
    if (level < g_min) return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(const std::string& f) const { return Count(f) > 0; }
int LogCapture::Count(const std::string& f) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(f) != std::string::npos) ++n;
    return n;
}

}  // namespace wh
