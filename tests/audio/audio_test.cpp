// Audio on OpenAL Soft's null output (the test environment sets
// ALSOFT_DRIVERS=null): sources play, stop, pause and finish as with
// speakers; missing and broken sounds stay silent after one log line; the
// synthesised sounds have the shape of what they name; without any device
// the game runs silently and sources still keep time.
#include "common/audio.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "common/engine.h"
#include "common/log.h"
#include "engine/audio/sound_synth.h"

using namespace wh;
namespace fs = std::filesystem;

namespace {

// A sine tone clip made in code.
AudioClip& Tone(const std::string& name, float seconds, float hz = 440) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159f * hz * i / 22050));
    return AudioClip::Create(name, std::move(s), 22050);
}

void Sleep(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

struct World {
    Engine engine;
    Scene& scene = engine.NewScene("Sound");
    SceneObject* fox = scene.CreateObject("Fox");
    AudioSource* src = fox->AddComponent<AudioSource>();
    World() {
        SceneObject* cam = scene.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<AudioListener>();
        src->playOnAwake = false;
        engine.Start();
    }
};

// Zero crossings per second: high for hiss and crunch, low for thuds and tones.
double CrossingsPerSecond(const AudioClip& c) {
    int n = 0;
    const auto& s = c.samples();
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n / std::max(1e-6f, c.length());
}

// Power of one frequency over the whole clip (Goertzel).
double PowerAt(const AudioClip& c, double hz) {
    const double w = 2 * 3.14159265358979 * hz / c.sampleRate(), k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int16_t v : c.samples()) {
        double s0 = v / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / c.samples().size();
}

}  // namespace

TEST(Audio, NullDeviceSourcesPlayStopAndFinish) {
    World w;
    ASSERT_TRUE(Audio::deviceOpen(w.engine)) << "the tests run with ALSOFT_DRIVERS=null";
    EXPECT_EQ(Audio::deviceName(w.engine), "No Output");

    w.src->clip = &Tone("long_tone", 2.0f);
    w.src->Play();
    EXPECT_TRUE(w.src->isPlaying());
    w.engine.Frame(0.02f);
    EXPECT_TRUE(w.src->isPlaying());
    w.src->Pause();
    EXPECT_FALSE(w.src->isPlaying());
    w.src->UnPause();
    EXPECT_TRUE(w.src->isPlaying());
    w.src->Stop();
    EXPECT_FALSE(w.src->isPlaying());

    w.src->clip = &Tone("short_tone", 0.08f);
    w.src->Play();
    EXPECT_TRUE(w.src->isPlaying());
    // A headless engine times its voices by its own frames, not the mixer's
    // real-time clock, so a run replays the same however fast it goes.
    Sleep(0.2);
    EXPECT_TRUE(w.src->isPlaying()) << "real time alone does not end a clip";
    int frames = 0;
    while (w.src->isPlaying() && frames < 100) {
        w.engine.Frame(0.01f);
        ++frames;
    }
    EXPECT_GE(frames, 7);
    EXPECT_LE(frames, 9) << "a clip of 80 ms is over after 80 ms of frames";

    w.src->loop = true;
    w.src->Play();
    for (int i = 0; i < 25; ++i) w.engine.Frame(0.01f);
    EXPECT_TRUE(w.src->isPlaying()) << "a looping clip keeps playing";
    w.src->Stop();
}

TEST(Audio, OneShotsAndPointSoundsUseTheirOwnVoices) {
    World w;
    AudioClip& bark = Tone("bark", 0.5f, 600);
    w.src->PlayOneShot(&bark, 0.5f);
    EXPECT_FALSE(w.src->isPlaying()) << "one-shots are not the source's clip";
    Audio::PlayClipAtPoint(w.scene, &bark, {3, 0, 4}, 1);
    EXPECT_EQ(Audio::activeVoices(w.engine), 2);
    w.src->clip = &bark;
    w.src->Play();
    EXPECT_EQ(Audio::activeVoices(w.engine), 3);
    w.src->Stop();  // ends the source's clip and its one-shots, not the point sound
    EXPECT_EQ(Audio::activeVoices(w.engine), 1);
    // Unset clips are skipped.
    w.src->PlayOneShot(nullptr);
    Audio::PlayClipAtPoint(w.scene, nullptr, {0, 0, 0});
    EXPECT_EQ(Audio::activeVoices(w.engine), 1);
}

TEST(Audio, MissingAndBrokenSoundsAreSilentAfterOneLogLine) {
    fs::path dir = fs::temp_directory_path() / ("wh_audio_" + std::to_string(getpid()));
    fs::create_directories(dir / "sounds");
    { std::ofstream(dir / "sounds" / "broken.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk"; }
    { std::ofstream(dir / "sounds" / "badkind.json") << R"({"kind": "trumpet"})"; }
    {
        // 16-bit mono, 100 frames at 8 kHz
        std::ofstream f(dir / "sounds" / "good.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f << "RIFF";
        u32(36 + 200);
        f << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        f << "data";
        u32(200);
        for (int i = 0; i < 100; ++i) u16(static_cast<uint16_t>(i * 100));
    }
    World w;
    struct Case {
        const char* name;
        bool silent;
        const char* log;
    };
    const Case cases[] = {
        {"nowhere_to_be_found", true, "nowhere_to_be_found"},
        {"broken", true, "broken.wav"},
        {"badkind", true, "badkind.json"},
        {"../../etc/passwd", true, "leaves its content folder"},
        {"good", false, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        AudioClip* clip = AudioClip::Find(c.name, dir.string());
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->silent(), c.silent) << c.name;
        EXPECT_EQ(AudioClip::Find(c.name, dir.string()), clip) << "loaded once";
        EXPECT_EQ(static_cast<int>(log.lines().size()), c.log ? 1 : 0) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log)) << c.name;
        }
        w.src->clip = clip;
        w.src->Play();
        EXPECT_EQ(w.src->isPlaying(), !c.silent) << c.name;
        w.src->Stop();
    }
    AudioClip* good = AudioClip::Find("good", dir.string());
    EXPECT_EQ(good->sampleRate(), 8000);
    EXPECT_EQ(good->frameCount(), 100);
    EXPECT_EQ(good->samples()[3], 300);
    fs::remove_all(dir);
}

TEST(Audio, SynthesisedSoundsHaveTheShapeOfWhatTheyName) {
    struct Case {
        const char* name;
        float minLen, maxLen;
        double minZcr, maxZcr;  // brightness: crossings per second
    };
    const Case cases[] = {
        {"footstep_grass_1", 0.08f, 0.35f, 7000, 1e9},  // crunchy rustle, the brightest
        {"footstep_water_1", 0.08f, 0.5f, 300, 5000},   // wet and darker
        {"splash", 0.4f, 1.3f, 1500, 1e9},
        {"drink", 0.4f, 1.2f, 500, 4000},  // a run of tonal laps
        {"eat", 0.4f, 1.2f, 4000, 1e9},    // crunching
        {"bite", 0.05f, 0.3f, 500, 1e9},
        {"hit", 0.08f, 0.45f, 0, 800},  // a deep thud
        {"click", 0.005f, 0.08f, 1500, 1e9},
        {"chime", 0.6f, 2.5f, 1500, 5000},  // ringing partials
    };
    for (const Case& c : cases) {
        LogCapture log;
        AudioClip* clip = AudioClip::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(log.lines().empty())
            << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
        ASSERT_FALSE(clip->silent()) << c.name;
        EXPECT_GE(clip->length(), c.minLen) << c.name;
        EXPECT_LE(clip->length(), c.maxLen) << c.name;
        double z = CrossingsPerSecond(*clip);
        EXPECT_GE(z, c.minZcr) << c.name;
        EXPECT_LE(z, c.maxZcr) << c.name;
        int peak = 0;
        for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 10000) << c.name << " is audible";
    }
    // The chime rings at its notes; the hit's weight is in the bass.
    const AudioClip& chime = *AudioClip::Find("chime");
    EXPECT_GT(PowerAt(chime, 880), 20 * PowerAt(chime, 620));
    const AudioClip& hit = *AudioClip::Find("hit");
    EXPECT_GT(PowerAt(hit, 70), 20 * PowerAt(hit, 3000));
    // Variants of one footstep differ.
    EXPECT_NE(AudioClip::Find("footstep_grass_1")->samples(), AudioClip::Find("footstep_grass_2")->samples());
}

// Run (disabled otherwise) by NoDeviceRunsSilently in a child process whose OpenAL has no usable
// backend.
TEST(AudioNoDeviceChild, DISABLED_RunsSilently) {
    if (!std::getenv("WH_AUDIO_NO_DEVICE_CHILD")) GTEST_SKIP() << "only run by NoDeviceRunsSilently";
    LogCapture log;
    for (int run = 0; run < 2; ++run) {
        World w;
        EXPECT_FALSE(Audio::deviceOpen(w.engine));
        w.src->clip = &Tone("quiet", 0.1f);
        w.src->Play();
        EXPECT_TRUE(w.src->isPlaying()) << "sources keep time without a device";
        w.engine.RunFrames(10, 0.02f);
        EXPECT_FALSE(w.src->isPlaying());
        w.src->PlayOneShot(w.src->clip);
        Audio::PlayClipAtPoint(w.scene, w.src->clip, {1, 2, 3});
        w.engine.RunFrames(2, 0.02f);
    }
    EXPECT_EQ(log.Count("no audio device"), 1);
}

TEST(Audio, NoDeviceRunsSilently) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("WH_AUDIO_NO_DEVICE_CHILD", "1", 1);
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        execl("/proc/self/exe", "child", "--gtest_also_run_disabled_tests",
              "--gtest_filter=AudioNoDeviceChild.DISABLED_RunsSilently", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child test failed";
}

// The skills', windows' and blasts' sounds have the shape of what they name,
// and the music and ambience loops repeat without a click at the seam: the
// jump from the last sample to the first is no bigger than the loop's own
// sample-to-sample steps.
TEST(Audio, LoopsRepeatWithoutASeamAndSkillSoundsSoundLikeThemselves) {
    struct Shot {
        const char* name;
        float minLen, maxLen;
        double minZcr, maxZcr;
    } shots[] = {
        {"skill_roar", 0.4f, 1.2f, 0, 2500},   // a low growl
        {"skill_blast", 0.2f, 1.0f, 0, 2500},  // a deep blast
        {"skill_throw", 0.15f, 0.8f, 800, 1e9},  {"skill_quill", 0.08f, 0.6f, 800, 1e9},
        {"window_open", 0.05f, 0.4f, 800, 3000},
    };
    for (const Shot& c : shots) {
        LogCapture log;
        const AudioClip* clip = AudioClip::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(log.lines().empty()) << c.name;
        ASSERT_FALSE(clip->silent()) << c.name;
        EXPECT_GE(clip->length(), c.minLen) << c.name;
        EXPECT_LE(clip->length(), c.maxLen) << c.name;
        const double z = CrossingsPerSecond(*clip);
        EXPECT_GE(z, c.minZcr) << c.name;
        EXPECT_LE(z, c.maxZcr) << c.name;
    }
    const AudioClip& roar = *AudioClip::Find("skill_roar");
    EXPECT_GT(PowerAt(roar, 95), 10 * PowerAt(roar, 3000)) << "the roar's weight is in the chest";

    struct Loop {
        const char* name;
        float seconds;
    } loops[] = {{"music_meadow", 26.6667f},
                 {"ambience_birds", 20},
                 {"ambience_crickets", 14},
                 {"ambience_wind", 18},
                 {"ambience_water", 12}};
    for (const Loop& c : loops) {
        LogCapture log;
        const AudioClip* clip = AudioClip::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(log.lines().empty()) << c.name;
        ASSERT_FALSE(clip->silent()) << c.name;
        EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.name << ": nothing trimmed from a loop";
        const auto& s = clip->samples();
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), typical)
            << c.name << ": a click where the loop starts again";
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 10000) << c.name << " is audible at its volume";
    }
    // Loops of a kind made from other seeds differ; a bad length is an error.
    std::vector<int16_t> a, b;
    std::string error;
    ASSERT_TRUE(
        SynthesizeSound(nlohmann::json::parse(R"({"kind": "birds", "seed": 1, "seconds": 3})"), a, &error));
    ASSERT_TRUE(
        SynthesizeSound(nlohmann::json::parse(R"({"kind": "birds", "seed": 2, "seconds": 3})"), b, &error));
    EXPECT_NE(a, b);
    EXPECT_FALSE(SynthesizeSound(nlohmann::json::parse(R"({"kind": "wind", "seconds": 600})"), a, &error));
    EXPECT_NE(error.find("seconds"), std::string::npos) << error;
}
