// The game's music and ambience: which layers the time of day, the rain and
// the water nearby call for, and the game scene playing them as loops, each
// at its own volume, fading from day to night.
#include "ambient/soundscape.h"

#include <gtest/gtest.h>

#include <string>

#include "common/audio.h"
#include "common/engine.h"
#include "common/scene.h"
#include "common/store.h"
#include "load_scene.h"
#include "survival/day_and_night_control.h"

namespace wh {
namespace {

// Targets is called directly on a bare Soundscape, with no engine or scene, so each row depends
// only on its three inputs, WaterReach and the defaults of the other fields.
TEST(Soundscape, LayersFollowTheTimeOfDayTheRainAndTheWater) {
    Soundscape s;
    // Pinned here because the water rows are chosen against it: 100 lies beyond the reach and must
    // give exactly 0, 0 gives full volume, and 15 is half the reach yet must give 0.2 to 0.3, so
    // the fall-off is steeper than a straight line.
    s.WaterReach = 30;
    struct Case {
        const char* what;
        float t;
        bool rainy;
        float water;
        // The rows fill these by position, a min and max pair per layer. Both bounds are
        // inclusive, so a pair of zeros demands exact silence.
        float birdsMin, birdsMax, cricketsMin, cricketsMax, windMin, windMax, waterMin, waterMax;
    } cases[] = {
        {"morning, far from water", 0.35f, false, 100, 0.99f, 1, 0, 0.01f, 0.3f, 0.4f, 0, 0},
        {"afternoon: fewer birds", 0.6f, false, 100, 0.5f, 0.7f, 0, 0.01f, 0.3f, 0.4f, 0, 0},
        {"midnight: crickets, no birds", 0.05f, false, 100, 0, 0.01f, 0.99f, 1, 0.55f, 0.65f, 0, 0},
        {"a rainy morning: birds hush, wind rises", 0.35f, true, 100, 0.2f, 0.4f, 0, 0.01f, 0.65f, 0.75f, 0,
         0},
        {"on the shore", 0.35f, false, 0, 0.99f, 1, 0, 0.01f, 0.3f, 0.4f, 0.99f, 1},
        {"halfway to the water's reach", 0.35f, false, 15, 0.99f, 1, 0, 0.01f, 0.3f, 0.4f, 0.2f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Soundscape::Levels l = s.Targets(c.t, c.rainy, c.water);
        EXPECT_GE(l.birds, c.birdsMin);
        EXPECT_LE(l.birds, c.birdsMax);
        EXPECT_GE(l.crickets, c.cricketsMin);
        EXPECT_LE(l.crickets, c.cricketsMax);
        EXPECT_GE(l.wind, c.windMin);
        EXPECT_LE(l.wind, c.windMax);
        EXPECT_GE(l.water, c.waterMin);
        EXPECT_LE(l.water, c.waterMax);
    }
}

TEST(Soundscape, TheGameScenePlaysItsLoopsAndFadesFromDayToNight) {
    EngineConfig config;
    config.storePath = ":memory:";
    Engine engine(config);
    ASSERT_TRUE(LoadsScene(engine, "Game"));
    engine.RunFrames(2, 0.05f);
    Scene& scene = *engine.scene();
    auto* sounds = scene.FindFirst<Soundscape>();
    ASSERT_NE(sounds, nullptr);
    int loops = 0;
    // Stays -1 if no source holds the music clip, which then fails the volume comparison after the
    // loop.
    float music = -1;
    for (AudioSource* s : sounds->object().GetComponents<AudioSource>()) {
        ASSERT_NE(s->clip.get(), nullptr);
        EXPECT_FALSE(s->clip->silent()) << s->clip->name();
        EXPECT_TRUE(s->loop) << s->clip->name();
        EXPECT_TRUE(s->isPlaying()) << s->clip->name();
        EXPECT_GT(s->clip->length(), 5.0f) << s->clip->name() << ": a loop long enough not to drone";
        // The music source is recognised by sharing the clip pointer, so the order of the
        // components does not matter.
        if (s->clip.get() == sounds->Music.get()) music = s->volume;
        ++loops;
    }
    EXPECT_EQ(loops, 5) << "music, birds, crickets, wind and water";
    EXPECT_FLOAT_EQ(music, sounds->MusicVolume);
    EXPECT_GT(sounds->MusicVolume, 0.0f);
    EXPECT_LT(sounds->MusicVolume, 0.4f) << "the music stays quiet under the game";

    // The morning of the scene's start: birds come up, crickets stay down.
    engine.RunFrames(100, 0.05f);
    // 100 frames of 0.05 s give the fade 5 s. The limits are looser than the table's 0.99 because
    // the levels move towards their targets over time.
    EXPECT_GT(sounds->birdsLevel, 0.9f);
    EXPECT_LT(sounds->cricketsLevel, 0.05f);
    // Night falls: the crickets take over within a few seconds.
    ProgressStore::Of(engine)->SetFloat("CURRENTTIME", 0.9f);
    // The new time is only acted on as frames run, so the same 5 s must cover the whole swap from
    // birds to crickets.
    engine.RunFrames(100, 0.05f);
    EXPECT_LT(sounds->birdsLevel, 0.05f);
    EXPECT_GT(sounds->cricketsLevel, 0.9f);
    for (AudioSource* s : sounds->object().GetComponents<AudioSource>())
        if (s->clip.get() != sounds->Music.get()) {
            // The music is left out since it follows MusicVolume. The small margin absorbs float
            // rounding when a layer is at full level.
            EXPECT_LE(s->volume, sounds->AmbienceVolume + 1e-6f);
        }
}

}  // namespace
}  // namespace wh
