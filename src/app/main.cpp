// wildhood: the game. Windowed by default; --headless runs frames without a
// window for tests and tools. `wildhood --help` lists the options.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app_window.h"
#include "engine/core/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = wh::ParseCommandLine(args, error);
    if (!opts) {
        std::fprintf(stderr, "wildhood: %s\n", error.c_str());
        return 2;
    }
    if (opts->help) {
        std::fputs(wh::UsageText().c_str(), stdout);
        return 0;
    }
    if (opts->headless) return wh::RunHeadless(*opts);
    return wh::RunWindowed(*opts);
}
