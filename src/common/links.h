// The external link opener: opens http and https addresses in the system
// browser through xdg-open, started with an argument vector (never a shell).
// Any other scheme, or an empty or malformed address, is refused with a log
// line.
//
//   Links::Open(FacebookURL);
//
// Tests replace the launcher to see the argument vector instead of starting
// a program:
//   Links::SetLauncher([&](const std::vector<std::string>& argv) { seen = argv; return true; });
//   ...
//   Links::SetLauncher(nullptr);     // back to xdg-open
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wh {

class Links {
  public:
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // True when the address was accepted and handed to the launcher.
    static bool Open(const std::string& url);
    // The check Open makes: an http or https address with a host and no
    // spaces or control characters. `why` gets the reason of a refusal.
    static bool IsAllowed(const std::string& url, std::string* why = nullptr);
    static void SetLauncher(Launcher launcher);
};

}  // namespace wh
