// The run: the engine's settings from the options, the input script and
// the first scene, which the headless and the windowed runs share, and the
// headless run itself (frames at exactly --dt, progress lines, the
// recording and the closing dump).
#include "engine/core/runner.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/log.h"
#include "engine/core/quoted.h"
#include "engine/core/state_dump.h"

namespace wh {

namespace {

// A command-line value as an error shows it (see quoted.h).
std::string Echo(std::string_view v) {
    return Quoted(v, '\'');
}

// The progress line of a finished frame, written whole with one call so a
// reader never sees half a number; a failed write changes nothing in the run.
void ReportFrame(int fd, int64_t frame) {
    const std::string line = std::to_string(frame) + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
}

}  // namespace

EngineConfig EngineConfigOf(const RunOptions& o, bool headless) {
    EngineConfig cfg;
    cfg.headless = headless;
    cfg.fixedDelta = headless;  // headless frames advance by exactly o.dt, never capped
    cfg.audioDevice = !headless;
    cfg.seed = o.seed;
    cfg.storePath = o.storePath;
    cfg.difficulty = o.difficulty;
    cfg.contentDir = o.contentDir;
    cfg.width = o.width;
    cfg.height = o.height;
    if (!headless) cfg.screenshotPath = o.screenshotPath;
    return cfg;
}

// No input path is a success and leaves the script as it was passed in. A script that was asked
// for but cannot be read is a failure, so a run does not go on without its input.
bool LoadInputScriptOf(const RunOptions& o, InputScript& script) {
    if (o.inputPath.empty()) return true;
    std::string err;
    if (script.Load(o.inputPath, err)) return true;
    std::fprintf(stderr, "wildhood: %s\n", err.c_str());
    return false;
}

bool StartFirstScene(Engine& engine, const RunOptions& o, bool firstIfUnknown) {
    std::string err;
    if (!engine.LoadSceneList(&err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return false;
    }
    const SceneEntry* first = engine.sceneList().empty() ? nullptr : &engine.sceneList()[0];
    const SceneEntry* entry = o.scene.empty() ? first : engine.FindScene(o.scene);
    if (!entry && firstIfUnknown && first) {
        Log::Warn(Str("no scene ", Echo(o.scene), " in the scene list; starting the first scene"));
        entry = first;
    }
    if (!entry) {
        std::fprintf(stderr, "wildhood: no scene %s in the scene list\n", Echo(o.scene).c_str());
        return false;
    }
    std::vector<std::string> errors;
    if (!engine.LoadSceneNow(entry->number, &errors)) {
        std::fprintf(stderr, "wildhood: scene '%s' did not load (%zu errors)\n", entry->name.c_str(),
                     errors.size());
        return false;
    }
    return true;
}

int RunHeadless(const RunOptions& o, InputSource source) {
    if (std::string err; !CheckFrameTime(o.dt, err)) {
        std::fprintf(stderr, "wildhood: %s\n", err.c_str());
        return 2;
    }
    InputScript script;
    if (!LoadInputScriptOf(o, script)) return 1;
    Engine engine(EngineConfigOf(o, true));
    if (!StartFirstScene(engine, o)) return 1;
    InputFeed feed(script, std::move(source), !o.recordPath.empty());
    for (int f = 0; f < o.frames && !engine.quitRequested(); ++f) {
        if (!feed.Feed(engine, engine.clock().frameCount() + 1)) return 1;
        engine.Frame(o.dt);
        if (o.progressFd >= 0) ReportFrame(o.progressFd, engine.clock().frameCount());
    }
    if (!o.recordPath.empty() && !feed.WriteRecord(o.recordPath)) return 1;
    if (!o.dumpPath.empty()) {
        std::ofstream out(o.dumpPath, std::ios::binary);
        if (!out) {
            std::fprintf(stderr, "wildhood: cannot write the dump %s\n", o.dumpPath.c_str());
            return 1;
        }
        if (engine.scene()) out << DumpSceneText(*engine.scene());
        if (!out) {
            std::fprintf(stderr, "wildhood: cannot write the dump %s\n", o.dumpPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace wh
