// The built game started as a child process, as the tests that run it whole
// do: an argument vector (no shell), its stdout and stderr kept in files of a
// folder, the null sound driver, and how it ended.
//
//   GameExit e = RunGameToEnd(dir, {"--headless", "--scene", "Game", "--frames", "60"});
//   EXPECT_EQ(e.code, 0) << e.err;
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wh {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game binary with `args`; stdout and stderr go to stdout.txt and
// stderr.txt in `dir`. `progressFd`, when not -1, is left open in the child
// (the write end of a pipe for --progress-fd).
inline pid_t StartGame(const std::filesystem::path& dir, std::vector<std::string> args, int progressFd = -1) {
    args.insert(args.begin(), WH_BINARY_DIR "/wildhood");
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) std::_Exit(126);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (progressFd >= 0) ::fcntl(progressFd, F_SETFD, 0);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return pid;
}

struct GameExit {
    int code = -1;    // the exit code, -1 when it did not exit by itself
    int signal = 0;   // the signal that ended it, if one did
    std::string out;  // what it wrote to stdout
    std::string err;  // what it wrote to stderr
};

inline GameExit WaitGame(pid_t pid, const std::filesystem::path& dir) {
    GameExit r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = ReadAll(dir / "stdout.txt");
    r.err = ReadAll(dir / "stderr.txt");
    return r;
}

inline GameExit RunGameToEnd(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    return WaitGame(StartGame(dir, args), dir);
}

}  // namespace wh
