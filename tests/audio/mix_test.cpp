// The player's volumes reach the mixer: each voice sounds at its source's
// volume times its group's (music, effects, ambience) times the master
// volume, at once and for sounds already playing, and not at all while
// muted; the soundscape's music and ambience play on their own groups.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ambient/soundscape.h"
#include "common/audio.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/settings.h"

namespace wh::test {
namespace {

AudioClip& Hum(const char* name) {
    std::vector<int16_t> s(22050 * 4);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(6000 * std::sin(0.05 * static_cast<double>(i)));
    return AudioClip::Create(name, std::move(s), 22050);
}

EngineConfig Config() {
    EngineConfig c;
    c.storePath = ":memory:";
    c.fixedDelta = true;
    return c;
}

TEST(AudioMix, TheVolumesOfTheSettingsReachEveryVoice) {
    Engine engine(Config());
    Scene& scene = engine.NewScene("Mix");
    AudioClip& hum = Hum("mix_hum");
    auto source = [&](const char* name, AudioBus bus, float volume) {
        AudioSource* s = scene.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = &hum;
        s->loop = true;
        s->bus = bus;
        s->volume = volume;
        return s;
    };
    AudioSource* music = source("Music", AudioBus::Music, 0.5f);
    AudioSource* bite = source("Bite", AudioBus::Effects, 1.0f);
    AudioSource* birds = source("Birds", AudioBus::Ambience, 0.8f);
    engine.Start();
    for (AudioSource* s : {music, bite, birds}) s->Play();
    engine.RunFrames(2, 0.02f);
    // Today's game: every group at full volume.
    EXPECT_FLOAT_EQ(music->mixedGain(), 0.5f);
    EXPECT_FLOAT_EQ(bite->mixedGain(), 1.0f);
    EXPECT_FLOAT_EQ(birds->mixedGain(), 0.8f);

    Settings& settings = *Settings::Of(engine);
    struct Case {
        SoundSettings sound;
        float music, bite, birds;
    } cases[] = {
        {{0.5f, 1, 1, 1, false}, 0.25f, 0.5f, 0.4f},
        {{1, 0.2f, 1, 1, false}, 0.1f, 1.0f, 0.8f},
        {{1, 1, 0.3f, 1, false}, 0.5f, 0.3f, 0.8f},
        {{0.5f, 1, 1, 0.5f, false}, 0.25f, 0.5f, 0.2f},
        {{1, 1, 1, 1, true}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        settings.SetSound(c.sound);
        engine.RunFrames(1, 0.02f);
        EXPECT_NEAR(music->mixedGain(), c.music, 1e-6f);
        EXPECT_NEAR(bite->mixedGain(), c.bite, 1e-6f);
        EXPECT_NEAR(birds->mixedGain(), c.birds, 1e-6f);
        EXPECT_TRUE(music->isPlaying()) << "a volume change never stops a sound";
    }
    const AudioMix mix = Audio::mix(engine);
    EXPECT_TRUE(mix.mute);
}

TEST(AudioMix, TheSoundscapePlaysMusicAndAmbienceOnTheirGroups) {
    Engine engine(Config());
    Scene& scene = engine.NewScene("Meadow");
    Soundscape* sc = scene.CreateObject("Soundscape")->AddComponent<Soundscape>();
    sc->Music = &Hum("mix_music");
    sc->Birds = &Hum("mix_birds");
    engine.Start();
    engine.RunFrames(1, 0.02f);
    int checked = 0;
    for (AudioSource* s : sc->object().GetComponents<AudioSource>()) {
        ASSERT_TRUE(s->clip);
        EXPECT_EQ(s->bus, s->clip.get() == sc->Music.get() ? AudioBus::Music : AudioBus::Ambience);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Music off in the settings: the music layer falls silent, the birds do not.
    Settings::Of(engine)->SetSound({1, 0, 1, 1, false});
    engine.RunFrames(1, 0.02f);
    for (AudioSource* s : sc->object().GetComponents<AudioSource>()) {
        if (s->clip.get() == sc->Music.get()) {
            EXPECT_EQ(s->mixedGain(), 0.0f);
        }
    }
}

}  // namespace
}  // namespace wh::test
