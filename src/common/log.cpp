// The platform log: the level filter, the escaping of control bytes in each
// line, and the capture that tests read.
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

// Length of the UTF-8 sequence that starts at s[i], or 0 when the bytes there
// are not one (a stray continuation byte, an overlong form, a surrogate, a
// cut-off sequence).
size_t Utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xbf) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned b = byte(i);
    if (b >= 0xc2 && b <= 0xdf) return cont(i + 1) ? 2 : 0;
    if (b >= 0xe0 && b <= 0xef) {
        const unsigned lo = b == 0xe0 ? 0xa0 : 0x80, hi = b == 0xed ? 0x9f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (b >= 0xf0 && b <= 0xf4) {
        const unsigned lo = b == 0xf0 ? 0x90 : 0x80, hi = b == 0xf4 ? 0x8f : 0xbf;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// Appends `prefix` and the byte as two hex digits.
void AppendHex(std::string& out, const char* prefix, unsigned char c) {
    static const char kDigits[] = "0123456789abcdef";
    out += prefix;
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
}

// Log lines carry outside text: addresses, file names, scene data, driver
// messages. A control byte in it could forge a second line or drive the
// terminal, so every control byte is written as an escape instead: \n, \r
// and \t by name, the other C0 bytes and DEL as \xNN, the C1 controls
// (U+0080..U+009F) as \u00NN, and bytes that are not UTF-8 as \xNN. Other
// text, UTF-8 included, passes unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            ++i;
        } else if (c < 0x80) {
            AppendHex(out, "\\x", c);
            ++i;
        } else if (size_t n = Utf8Length(text, i); n == 0) {
            AppendHex(out, "\\x", c);
            ++i;
        } else if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            AppendHex(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::SetMinimumLevel(LogLevel level) {
    g_min = level;
}
LogLevel Log::MinimumLevel() {
    return g_min;
}

void Log::Write(LogLevel level, const std::string& raw) {
    const std::string text = Escaped(raw);
    if (g_capture) {
        g_capture->lines_.push_back({level, text});
        if (!g_capture->echo_) return;
    }
    if (level < g_min) return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = previous_;
}

bool LogCapture::Contains(const std::string& f) const {
    return Count(f) > 0;
}
int LogCapture::Count(const std::string& f) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(f) != std::string::npos) ++n;
    return n;
}

}  // namespace wh
