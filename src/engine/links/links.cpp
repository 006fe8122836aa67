// Links::Open: checks the address and starts `xdg-open <url>` with
// posix_spawnp and an argument vector, so no shell ever parses the address.
// A small detached thread reaps the child so it leaves no zombie.
#include "common/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/log.h"

extern char** environ;

namespace wh {

namespace {

std::mutex g_mutex;
Links::Launcher g_launcher;

bool SpawnXdgOpen(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::Warn(Str("cannot start ", argv[0], ": ", std::strerror(rc)));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The address as it may appear in the log: a user name and password before
// the host ("https://bob:secret@host/") are masked.
std::string ForLog(const std::string& url) {
    size_t sep = url.find("://");
    if (sep == std::string::npos) return url;
    size_t hostStart = sep + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) return url;
    return url.substr(0, hostStart) + "***" + url.substr(at);
}

}  // namespace

bool Links::IsAllowed(const std::string& url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("empty address");
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("spaces or control characters in the address");
    size_t colon = url.find(':');
    if (colon == std::string::npos) return refuse("no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return refuse("only http and https addresses are opened");
    if (url.compare(colon, 3, "://") != 0) return refuse("malformed address");
    size_t hostStart = colon + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        if (host.find(']') == std::string::npos) return refuse("malformed address");
    } else if (size_t p = host.find(':'); p != std::string::npos) {
        host = host.substr(0, p);
    }
    if (host.empty() || host == "[]") return refuse("no host in the address");
    return true;
}

bool Links::Open(const std::string& url) {
    std::string why;
    if (!IsAllowed(url, &why)) {
        Log::Warn(Str("refused to open the link \"", ForLog(url), "\": ", why));
        return false;
    }
    std::vector<std::string> argv{"xdg-open", url};
    Launcher launcher;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        launcher = g_launcher;
    }
    return launcher ? launcher(argv) : SpawnXdgOpen(argv);
}

void Links::SetLauncher(Launcher launcher) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_launcher = std::move(launcher);
}

}  // namespace wh
