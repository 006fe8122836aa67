// The game's command line: the usage text and the parser that turns the
// arguments into RunOptions, refusing a bad value with an error line that
// names the option (a value from outside is shown quoted, see quoted.h).
#include "engine/core/command_line.h"

#include <fcntl.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/log.h"
#include "common/settings.h"
#include "engine/core/quoted.h"

namespace wh {

namespace {

// A headless frame advances by exactly --dt. More than a second would owe the
// physics more steps than a frame takes (64 of 0.02 s), so it is refused
// rather than run as something else.
constexpr double kMaxFrameTime = 1.0;

// A command-line value as an error shows it (see quoted.h).
std::string Echo(std::string_view v) {
    return Quoted(v, '\'');
}

// A whole number written in decimal digits (a leading '-' where `lo` is
// below 0), from `lo` to `hi`: no sign '+', no spaces, no exponent, no hex.
template <typename T>
bool WholeNumber(const std::string& v, T lo, T hi, T& out) {
    // The largest 64-bit value has 20 digits, so 40 characters still leave room for leading zeros.
    // `out` is written only on success, so a refused value leaves the caller's default in place.
    if (v.empty() || v.size() > 40) return false;
    T n{};
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, 10);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is refused
    // only because `end` falls short. A number too large for T comes back as an error in `ec`, not
    // wrapped.
    if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

}  // namespace

// NaN and infinity fail the finite test. Exactly 1 passes. The message prints kMaxFrameTime
// itself, so it follows a change of the limit; the usage text does not.
bool CheckFrameTime(double dt, std::string& error) {
    if (!std::isfinite(dt) || dt <= 0 || dt > kMaxFrameTime) {
        error = Str("--dt takes seconds, more than 0 and at most ", kMaxFrameTime, " (got ", dt, ")");
        return false;
    }
    return true;
}

// This is fixed text: the defaults and ranges in it repeat the initialisers of RunOptions and the
// limits in ParseCommandLine, and have to be changed along with them.
std::string UsageText() {
    return R"(Usage: wildhood [options]

Windowed (default): opens the game window.
  --scene N|NAME     start in this scene of content/scenes.json (default: the first)
  --frames K         quit after K frames
  --screenshot FILE  write a PNG of the last frame
  --width W --height H   window size (default 1280x720)
  --store PATH       progress store file (default $XDG_DATA_HOME/wildhood/progress.db)
  --seed S           seed of the run's random numbers (default 1)
  --content DIR      content folder (default: the build's content/)
  --input FILE       replay an input script in the window, frame by frame at --dt
  Without a display the window is drawn off-screen, and only with --screenshot.

Headless: runs frames without a window.
  --headless --scene N|NAME --frames K [--dt S] [--seed S] [--store PATH]
             [--input FILE] [--dump FILE]
  --dt S             every frame advances by exactly S seconds, 0 < S <= 1
                     (default 0.02)
  --input FILE       input script (JSON): touches, keys and UI presses by frame
  --dump FILE        write every object and component field as JSON at the end
  --progress-fd N    after each finished frame (its progress committed), write
                     the frame's number and a newline to file descriptor N

The bot (headless or windowed): plays the game through the same sticks, keys
and buttons as a player, seeded by --seed; in a window at the fixed --dt.
  --bot              the bot plays (not with --input)
  --record FILE      with --bot: write the input it played as an input script,
                     which --input replays to the same --dump

Saved games: copy one of the three save slots to a file or back, then quit.
  --export-save SLOT FILE   write slot 1, 2 or 3 to FILE (JSON)
  --import-save FILE SLOT   read FILE into slot 1, 2 or 3, replacing its game
                            (the replaced game stays in a backup beside the
                            store); a file that fails any check changes nothing
  Either one takes --store PATH and no other option.

  --difficulty D     Gentle, Normal or Wild: set the difficulty as the settings
                     window does (kept in the settings beside the store)

  --help             this text
)";
}

// Works in two stages. The loop reads each option, checks its value alone and stops at the first
// error; the rules between options come after it, because options may stand in any order. A value
// option given twice keeps the later value. --help does not end the parse, so a bad option after
// it is still an error.
std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    // Moves the caller's index onto the value, so the loop does not read it as an option. The next
    // argument is taken whatever it looks like: "--scene --headless" asks for a scene named
    // "--headless". The pointer is into `args`.
    auto need = [&](size_t& i, const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // A real number in decimal (an exponent is fine; hex, "inf" and "nan"
    // are not).
    auto number = [&](const std::string& opt, const std::string& v, double& out) {
        char* end = nullptr;
        // strtod by itself would also take leading spaces, hex, "inf" and "nan"; the character
        // filter keeps them out.
        const bool decimal = !v.empty() && v.find_first_not_of("0123456789+-.eE") == std::string::npos;
        out = decimal ? std::strtod(v.c_str(), &end) : 0;
        // `end` is set only when strtod ran, so !decimal has to be tested before *end. The tail
        // check refuses "1-2", and the finite check refuses "1e999", which overflows to infinity.
        if (!decimal || *end != '\0' || !std::isfinite(out)) {
            error = opt + ": " + Echo(v) + " is not a number";
            return false;
        }
        return true;
    };
    // A whole decimal number from lo to hi; `what` ends the error.
    auto whole = [&](const std::string& opt, const std::string& v, auto lo, auto hi, auto& out,
                     const std::string& what) {
        // The types of lo, hi and out must be the same, since WholeNumber deduces one T from all
        // three.
        if (WholeNumber(v, lo, hi, out)) return true;
        error = opt + " takes " + what + " (got " + Echo(v) + ")";
        return false;
    };
    std::vector<std::string> given;  // the options, without their values
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Recorded before need() steps over the value, so a file that happens to be named like an
        // option is not mistaken for one in the saved-game check below.
        given.push_back(a);
        double d = 0;
        const std::string* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!(v = need(i, a))) return std::nullopt;
            if (v->empty()) {
                error = "--scene takes a scene's number or name (got an empty value)";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--frames") {
            // Negative counts are refused, so -1 in o.frames can only mean that --frames was not
            // given; the headless check at the end relies on that.
            if (!(v = need(i, a)) ||
                !whole(a, *v, 0, std::numeric_limits<int>::max(), o.frames,
                       Str("a whole number of frames from 0 to ", std::numeric_limits<int>::max())))
                return std::nullopt;
        } else if (a == "--dt") {
            // The range is checked on the double, before narrowing: 1.00000001 is refused although
            // it would round to 1 as a float.
            if (!(v = need(i, a)) || !number(a, *v, d) || !CheckFrameTime(d, error)) return std::nullopt;
            o.dt = static_cast<float>(d);
        } else if (a == "--seed") {
            // uint64_t{0} is spelled out to match the other two arguments. As T is unsigned, "-1"
            // is refused rather than wrapped round to a huge seed.
            if (!(v = need(i, a)) ||
                !whole(a, *v, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed,
                       Str("a whole number from 0 to ", std::numeric_limits<uint64_t>::max())))
                return std::nullopt;
        } else if (a == "--width" || a == "--height") {
            // The conditional yields a reference to the chosen field, so one branch serves both
            // sizes with the same limits.
            if (!(v = need(i, a)) ||
                !whole(a, *v, 64, 16384, a == "--width" ? o.width : o.height, "pixels from 64 to 16384"))
                return std::nullopt;
        } else if (a == "--store") {
            if (!(v = need(i, a))) return std::nullopt;
            o.storePath = *v;
        } else if (a == "--input") {
            if (!(v = need(i, a))) return std::nullopt;
            o.inputPath = *v;
        } else if (a == "--dump") {
            if (!(v = need(i, a))) return std::nullopt;
            o.dumpPath = *v;
        } else if (a == "--progress-fd") {
            if (!(v = need(i, a)) ||
                !whole(a, *v, 0, 1000000, o.progressFd, "an open file descriptor's number"))
                return std::nullopt;
            // Checked now: a descriptor that is not open for writing would
            // make every progress line fail unseen.
            const int flags = ::fcntl(o.progressFd, F_GETFL);
            // O_ACCMODE masks out the access mode from the other flags; write-only and read-write
            // descriptors both pass. The flags < 0 test comes first because a failed fcntl returns
            // -1, which holds no mode.
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
                error = Str("--progress-fd takes an open file descriptor's number (", o.progressFd,
                            flags < 0 ? " is not open)" : " is open for reading only)");
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!(v = need(i, a))) return std::nullopt;
            o.screenshotPath = *v;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--record") {
            if (!(v = need(i, a))) return std::nullopt;
            o.recordPath = *v;
        } else if (a == "--export-save" || a == "--import-save") {
            // The two options take their values in opposite order, slot then file for export and
            // file then slot for import, so both are fetched before either is given a meaning.
            const bool exporting = a == "--export-save";
            const std::string* first = need(i, a);
            if (!first) return std::nullopt;
            const std::string* second = need(i, a);
            if (!second) {
                // Replaces the plain "needs a value" from need(), since here one value was given
                // and the message should name both.
                error = a + (exporting ? " needs a slot and a file" : " needs a file and a slot");
                return std::nullopt;
            }
            int slot = 0;
            const std::string& slotText = exporting ? *first : *second;
            const std::string& file = exporting ? *second : *first;
            // Slot 0 is never accepted, which lets 0 in exportSlot and importSlot stand for "not
            // asked for".
            if (!WholeNumber(slotText, 1, 3, slot)) {
                error = a + " takes a save slot, 1, 2 or 3 (got " + Echo(slotText) + ")";
                return std::nullopt;
            }
            if (file.empty()) {
                error = a + " takes a file (got an empty value)";
                return std::nullopt;
            }
            if (exporting) {
                o.exportSlot = slot;
                o.exportFile = file;
            } else {
                o.importSlot = slot;
                o.importFile = file;
            }
        } else if (a == "--difficulty") {
            if (!(v = need(i, a))) return std::nullopt;
            Difficulty chosen;
            // Custom is refused even where ParseDifficulty accepts the word, as it names no preset
            // to set.
            if (!ParseDifficulty(*v, chosen) || chosen == Difficulty::Custom) {
                error = "--difficulty takes Gentle, Normal or Wild (got " + Echo(*v) + ")";
                return std::nullopt;
            }
            // Keeps the name DifficultyName gives for the parsed value, not the text as typed.
            o.difficulty = DifficultyName(chosen);
        } else if (a == "--content") {
            if (!(v = need(i, a))) return std::nullopt;
            o.contentDir = *v;
        } else {
            // Also catches stray words without dashes, as there are no positional arguments.
            error = "unknown option " + Echo(a) + " (try --help)";
            return std::nullopt;
        }
    }
    if (o.exportSlot || o.importSlot) {
        // A saved-game copy does nothing else: any other option would be
        // silently ignored, so it is refused.
        const char* which = o.exportSlot ? "--export-save" : "--import-save";
        // Tested before the loop below, which would otherwise report the second of the two as just
        // another option.
        if (o.exportSlot && o.importSlot) {
            error = "--export-save and --import-save go one at a time";
            return std::nullopt;
        }
        // --help is refused here too. Only option names are compared, and a repeat of the same
        // copy option passes, with its later values in force.
        for (const std::string& a : given)
            if (a != which && a != "--store") {
                error = Str(which, " takes --store PATH and no other option (got ", Echo(a), ")");
                return std::nullopt;
            }
        // Returns before the bot, record and headless rules, whose options have been ruled out by
        // now.
        return o;
    }
    if (o.bot && !o.inputPath.empty()) {
        error = "--bot plays by itself; leave out --input (replay a --record file with --input alone)";
        return std::nullopt;
    }
    // Needs the whole line to be read first: --record may come before --bot.
    if (!o.recordPath.empty() && !o.bot) {
        error = "--record writes what the bot played; it needs --bot";
        return std::nullopt;
    }
    // With --help no frames are asked for, so "--headless --help" passes without --frames.
    if (o.headless && !o.help) {
        // Without a window there is nothing to close, so a headless run needs its end given.
        // --frames 0 is allowed; only the default -1 is caught.
        if (o.frames < 0) {
            error = "--headless needs --frames K";
            return std::nullopt;
        }
        if (!o.screenshotPath.empty()) {
            error =
                "--screenshot needs a window; leave out --headless (without a display it draws off-screen)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace wh
