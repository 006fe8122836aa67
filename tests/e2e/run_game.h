// The built game run headless as a player's input script plays it (an
// argument vector, no shell), its dump read back, and finds in that dump.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wh::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline const std::string kDataDir = fs::path(__FILE__).parent_path().string() + "/data";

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
    fs::path dump = dir / "dump.json", err = dir / "stderr.txt";
    r.store = dir / "progress.db";
    if (prepare) prepare(r.store);
    std::vector<std::string> args = {
        WH_BINARY_DIR "/wildhood", "--headless", "--scene",     scene,     "--frames",
        std::to_string(frames),    "--dump",     dump.string(), "--store", r.store.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!script.empty()) {
        args.push_back("--input");
        args.push_back(kDataDir + "/" + script);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        if (!std::freopen(err.c_str(), "w", stderr)) std::_Exit(126);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dump);
    if (in) r.dump = Json::parse(in, nullptr, false);
    std::ifstream log(err);
    r.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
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
