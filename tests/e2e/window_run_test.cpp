// The windowed game run as a person starts it on a machine without a
// display: it refuses at once with a message that says how to run it, and
// off-screen pictures still draw (through EGL, no X server of its own).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct WindowRun {
    int exitCode = -1;
    std::string err;
    double seconds = 0;
};

// Runs the game binary without DISPLAY or WAYLAND_DISPLAY (argument vector,
// no shell), its standard error kept in a file.
WindowRun RunWithoutDisplay(std::vector<std::string> args, const fs::path& dir) {
    args.insert(args.begin(), WH_BINARY_DIR "/wildhood");
    fs::path errFile = dir / "stderr.txt";
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        if (!std::freopen(errFile.c_str(), "w", stderr)) std::_Exit(126);
        ::alarm(120);  // never left running if the refusal regresses
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    WindowRun r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class NoDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wh_nodisplay_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(NoDisplay, WindowedRunExitsAtOnceSayingHowToRun) {
    WindowRun r = RunWithoutDisplay({"--scene", "Game", "--store", (dir_ / "s.db").string()}, dir_);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
    EXPECT_LT(r.seconds, 20) << "the refusal must not wait for anything";
}

TEST_F(NoDisplay, ScreenshotDrawsOffScreenWithoutAnXServer) {
    fs::path png = dir_ / "shot.png";
    WindowRun r = RunWithoutDisplay({"--scene", "Demo", "--frames", "3", "--width", "320", "--height", "240",
                                     "--screenshot", png.string(), "--store", (dir_ / "s.db").string()},
                                    dir_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 100u);
    EXPECT_EQ(r.err.find("Xvfb"), std::string::npos) << r.err;
}

}  // namespace
