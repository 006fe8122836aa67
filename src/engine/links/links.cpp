// Links::Open: checks the address and starts `xdg-open <url>` with
// posix_spawnp and an argument vector, so no shell ever parses the address.
// A small detached thread reaps the child so it leaves no zombie. A refused
// address is logged with its user name, password and secret parameters
// masked (ForLog).
#include "common/links.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace wh {

namespace {

std::mutex g_mutex;
Links::Launcher g_launcher;

#ifdef __EMSCRIPTEN__
// In the browser the checked address opens in a new tab that cannot reach
// back into the game's page (noopener; window.open then returns no handle, so
// a blocked pop-up cannot be told apart). The address goes over as a string,
// never as script.
bool SpawnXdgOpen(const std::vector<std::string>& argv) {
    if (argv.size() < 2) return false;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, argv[1].c_str());
    return true;
}
#else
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
#endif

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// A query or fragment parameter whose value is a secret.
bool IsSecretParameter(std::string name) {
    name = Lower(name);
    for (char& c : name)
        if (c == '-') c = '_';
    static const char* const kNames[] = {"pass",      "pwd",        "key",        "apikey",
                                         "auth",      "sig",        "signature",  "session",
                                         "sessionid", "session_id", "credentials"};
    for (const char* n : kNames)
        if (name == n) return true;
    for (const char* part : {"password", "passwd", "secret", "token", "api_key"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// Masks the values of secret parameters in "a=1&password=x;token=y#sig=z".
std::string MaskParameters(const std::string& params) {
    std::string out;
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find_first_of("&;?#", start);
        if (end == std::string::npos) end = params.size();
        const std::string item = params.substr(start, end - start);
        const size_t eq = item.find('=');
        if (eq != std::string::npos && IsSecretParameter(item.substr(0, eq)))
            out += item.substr(0, eq + 1) + "***";
        else
            out += item;
        if (end < params.size()) out += params[end];
        start = end + 1;
    }
    return out;
}

// The address as it may appear in the log, with its credentials masked.
// Refused addresses are often malformed, so this does not rely on their form:
// after the scheme and whatever separator follows it ("://", ":/", ":",
// backslashes), a user name and password before the host are masked up to
// the last '@' that comes before the first '/', '?' or '#'
// ("https:bob:secret@host" logs as "https:***@host"); so are the values of
// secret parameters in the query and fragment ("?password=...").
std::string ForLog(const std::string& url) {
    size_t authority = 0;
    if (size_t colon = url.find(':');
        colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) &&
        std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), IsSchemeChar)) {
        authority = colon + 1;
        while (authority < url.size() &&
               (url[authority] == '/' || url[authority] == '\\' ||
                static_cast<unsigned char>(url[authority]) <= 0x20 || url[authority] == 0x7f))
            ++authority;
    }
    const size_t authorityEnd = std::min(url.find_first_of("/?#\\", authority), url.size());
    std::string out = url;
    if (size_t at = url.rfind('@', authorityEnd);
        at != std::string::npos && at >= authority && at < authorityEnd)
        out = url.substr(0, authority) + "***" + url.substr(at);
    if (size_t q = out.find_first_of("?#"); q != std::string::npos)
        out = out.substr(0, q + 1) + MaskParameters(out.substr(q + 1));
    return out;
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
