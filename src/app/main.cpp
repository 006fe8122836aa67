// wildhood: the game. Windowed by default; --headless runs frames without a
// window for tests and tools; --bot lets the bot play. `wildhood --help`
// lists the options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "engine/app_window.h"
#include "engine/core/runner.h"
#include "engine/store/save_commands.h"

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
    if (opts->exportSlot || opts->importSlot) return wh::RunSaveCommand(*opts);
    std::unique_ptr<wh::Bot> bot;
    wh::InputSource source;
    if (opts->bot) {
        bot = std::make_unique<wh::Bot>(opts->seed);
        source = [&bot](wh::Engine& engine) { return bot->Play(engine); };
    }
    const int code = opts->headless ? wh::RunHeadless(*opts, source) : wh::RunWindowed(*opts, source);
    if (bot) std::printf("%s\n", bot->Summary().c_str());
    return code;
}
