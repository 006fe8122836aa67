// What the fault tests share: how many cases a run makes (a short form for
// every CI run and the sanitizer build, a long one for `make soak`), the
// seed they draw from, a temporary folder, the game binary run as a child
// process (an argument vector, no shell) with its output kept, and the checks
// that a run left a sane world behind.
//
// WH_SOAK=1 selects the long form; WH_FAULT_SEED=N replays a given seed
// (every test prints the seed it drew from).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace wh::faults {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The finished frames a game run writes to its --progress-fd pipe, one number
// a line: Until(n) reads until frame n is reported or the pipe ends; `last`
// is the newest frame read.
struct FramePipe {
    explicit FramePipe(int readEnd) : fd(readEnd) {}
    int fd;
    int last = 0;
    std::string pending;
    void Until(int until) {
        char buf[256];
        while (last < until) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return;
            pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                last = std::atoi(pending.substr(0, nl).c_str());
        }
    }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

inline bool Soak() {
    const char* v = std::getenv("WH_SOAK");
    return v && *v && std::string(v) != "0";
}

// The number of cases: `ci` in an ordinary run, `asan` in the sanitizer
// build (whose frames are several times slower), `soak` under WH_SOAK.
inline int Count(int ci, int asan, int soak) {
    if (Soak()) return soak;
    return kSanitized ? asan : ci;
}

inline uint64_t Seed() {
    const char* v = std::getenv("WH_FAULT_SEED");
    return v && *v ? std::strtoull(v, nullptr, 10) : 20261223;
}

inline std::string ContentDir() {
    return WH_CONTENT_DIR;
}
inline std::string E2eData(const std::string& name) {
    return fs::path(__FILE__).parent_path().parent_path().string() + "/e2e/data/" + name;
}

class TempDir {
  public:
    explicit TempDir(const std::string& tag) {
        std::string tmpl = (fs::temp_directory_path() / ("wh_faults_" + tag + "_XXXXXX")).string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A guard against hangs and silent crashes: a case that runs past `seconds`
// ends the test program with a line naming the case (a hang would otherwise
// hold the run until whoever waits gives up, and say nothing of which input
// did it); in the ordinary build a crash names its case the same way before
// it ends the program (the sanitizers report crashes themselves).
//   HangGuard guard(120);
//   guard.Case("scenes/demo.json mutation 12");   // before each case
class HangGuard {
  public:
    explicit HangGuard(unsigned seconds) : seconds_(seconds) {
        Seconds() = seconds;
        ::signal(SIGALRM, &HangGuard::Hang);
        if (!kSanitized)
            for (int sig : kCrashes) ::signal(sig, &HangGuard::Crash);
    }
    ~HangGuard() {
        ::alarm(0);
        ::signal(SIGALRM, SIG_DFL);
        if (!kSanitized)
            for (int sig : kCrashes) ::signal(sig, SIG_DFL);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    void Case(const std::string& what) {
        std::snprintf(Line(), kLine, "%s", what.c_str());
        ::alarm(seconds_);
    }

  private:
    static constexpr size_t kLine = 512;
    static constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
    static char* Line() {
        static char line[kLine] = "";
        return line;
    }
    static unsigned& Seconds() {
        static unsigned s = 0;
        return s;
    }
    static void Say(const char* a, const char* b) {
        [[maybe_unused]] ssize_t n = ::write(2, a, std::strlen(a));
        n = ::write(2, Line(), std::strlen(Line()));
        n = ::write(2, b, std::strlen(b));
    }
    static void Hang(int) {
        Say("\nhang: ", " ran past its time\n");
        std::_Exit(3);
    }
    static void Crash(int sig) {
        Say("\ncrashed in: ", "\n");
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    unsigned seconds_;
};

// The lines of a game's stderr that report errors: the log's error level and
// the game's own failure lines.
inline std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> bad;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[error]", 0) == 0 || line.rfind("wildhood:", 0) == 0 ||
            line.find("runtime error") != std::string::npos || line.find("Sanitizer") != std::string::npos)
            bad.push_back(line);
    return bad;
}

// Paths of the dumped objects whose world transform is not finite (the dump
// writes a NaN or an infinity as null).
inline std::vector<std::string> NonFiniteTransforms(const Json& dump) {
    std::vector<std::string> bad;
    if (!dump.is_object() || !dump.contains("objects")) return {"(no dump)"};
    for (const Json& o : dump["objects"])
        for (const char* key : {"position", "rotation", "scale"}) {
            bool ok = o.contains(key) && o[key].is_array();
            if (ok)
                for (const Json& x : o[key]) ok = ok && x.is_number() && std::isfinite(x.get<double>());
            if (!ok) bad.push_back(o.value("path", "?") + " " + key);
        }
    return bad;
}

}  // namespace wh::faults
