// A headless run of the game opens no audio device: on a machine without
// sound it must not probe the sound drivers (ALSA prints its own errors when
// it finds no card) nor say that it has no device. The game is started with
// OpenAL pointed at a backend that does not exist, so any attempt to open a
// device shows as the game's "no audio device" line; and with the ALSA
// backend, so a probe on a machine without a card shows as ALSA's lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/audio.h"
#include "common/engine.h"
#include "common/log.h"
#include "game_process.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Runs the game binary with OpenAL's drivers set to `drivers`; its stderr.
std::string RunWithDrivers(const fs::path& dir, const std::string& drivers, std::vector<std::string> args) {
    args.insert(args.begin(), WH_BINARY_DIR "/wildhood");
    const fs::path err = dir / ("stderr_" + drivers + ".txt");
    pid_t pid = ::fork();
    if (pid == 0) {
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int o = ::open("/dev/null", O_WRONLY);
        if (o < 0 || e < 0) std::_Exit(126);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << drivers << ": " << ReadAll(err);
    return ReadAll(err);
}

TEST(HeadlessAudio, TheHeadlessGameAndTheBotOpenNoAudioDevice) {
    const fs::path dir = fs::temp_directory_path() / ("wh_headless_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string store = (dir / "progress.db").string();
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--scene", "Game", "--frames", "30", "--store", store},
        {"--headless", "--bot", "--scene", "Game", "--frames", "30", "--store", store},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[1]);
        for (const char* drivers : {"no-such-backend", "alsa"}) {
            const std::string err = RunWithDrivers(dir, drivers, args);
            EXPECT_EQ(err.find("audio device"), std::string::npos) << drivers << ": " << err;
            EXPECT_EQ(err.find("ALSA"), std::string::npos) << drivers << ": " << err;
        }
    }
    fs::remove_all(dir);
}

// An engine made without an audio device keeps its sources' time as a
// headless one with a device does, and says nothing about it.
TEST(HeadlessAudio, AnEngineWithoutADeviceKeepsTimeQuietly) {
    LogCapture log;
    EngineConfig config;
    config.audioDevice = false;
    Engine engine(config);
    Scene& scene = engine.NewScene("Quiet");
    auto* source = scene.CreateObject("Fox")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    engine.Start();
    EXPECT_FALSE(Audio::deviceOpen(engine));
    source->clip = &AudioClip::Create("headless_quiet_tone", std::vector<int16_t>(2205, 1000), 22050);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(4, 0.02f);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(2, 0.02f);
    EXPECT_FALSE(source->isPlaying()) << "a clip of 0.1 s is over after 0.12 s of frames";
    EXPECT_EQ(log.Count("audio device"), 0);
}

}  // namespace
}  // namespace wh
