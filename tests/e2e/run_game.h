// The built game run headless as a player's input script plays it (an
// argument vector, no shell), its dump read back, and finds in that dump.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/store.h"
#include "game_process.h"

namespace wh::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline const std::string kDataDir = fs::path(__FILE__).parent_path().string() + "/data";

// Writes the saved progress of a run under way: the tutorial seen, the
// animal grown to full size, the mate met, and the given keys on top (the
// current task, the level, ...). Returns false when the store would not commit.
inline bool WriteRunUnderWay(const fs::path& store, std::initializer_list<std::pair<const char*, int>> keys) {
    wh::ProgressStore s(store.string());
    s.SetInt("FIRSTPLAY", 1);
    s.SetInt("TUTORIALSHOWED", 1);
    s.SetInt("WOMANCONTROL", 1);
    for (const char* k : {"BUYUME_X", "BUYUME_Y", "BUYUME_Z"}) s.SetFloat(k, 1.0f);
    for (const auto& [k, v] : keys) s.SetInt(k, v);
    return s.Commit();
}

struct GameRun {
    int exitCode = -1;
    Json dump;
    fs::path store;
    std::string log;  // everything the run wrote to stderr
};

// Runs the game binary headless (argument vector, no shell) and reads the dump
// and the log. An empty `script` runs without input. `prepare`, when given,
// writes the saved progress the run starts from; `extraArgs` are added to the
// command line ("--dt", "1").
inline GameRun RunGame(const std::string& script, int frames, const std::string& tag,
                       const std::string& scene = "Game",
                       const std::function<void(const fs::path& store)>& prepare = {},
                       const std::vector<std::string>& extraArgs = {}) {
    GameRun r;
    fs::path dir = fs::temp_directory_path() / ("wh_e2e_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path dump = dir / "dump.json";
    r.store = dir / "progress.db";
    if (prepare) prepare(r.store);
    std::vector<std::string> args = {"--headless",           "--scene", scene,         "--frames",
                                     std::to_string(frames), "--dump",  dump.string(), "--store",
                                     r.store.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!script.empty()) {
        args.push_back("--input");
        args.push_back(kDataDir + "/" + script);
    }
    const GameExit e = RunGameToEnd(dir, args);
    r.exitCode = e.code;
    r.log = e.err;
    std::ifstream in(dump);
    if (in) r.dump = Json::parse(in, nullptr, false);
    return r;
}

inline const Json* FindObject(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

inline const Json* FindComponent(const Json& dump, const std::string& path, const std::string& type) {
    const Json* o = FindObject(dump, path);
    if (!o) return nullptr;
    for (const Json& c : (*o)["components"])
        if (c.value("type", "") == type) return &c["fields"];
    return nullptr;
}

// Removes a run's temporary folder (its store) and the run.
inline void FinishRun(GameRun*& run) {
    if (!run) return;
    fs::remove_all(run->store.parent_path());
    delete run;
    run = nullptr;
}

}  // namespace wh::test
