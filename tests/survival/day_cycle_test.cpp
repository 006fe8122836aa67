// The day clock: the sun's rotation and dawn/dusk ramps, the parts of the
// day with clouds and stars, day and season rollover, the weather calendar,
// the HUD texts and pictures, and pause.
#include <gtest/gtest.h>

#include "common/render.h"
#include "survival/day_and_night_control.h"
#include "survival/keys_fixture.h"

namespace wh::test {
namespace {

using namespace keys;

class DayCycleTest : public SurvivalTest {
  protected:
    // A clock whose day lasts `dayLength` seconds, starting at `start`.
    void Build(float dayLength = 180, float start = 0.3f) {
        engine.NewScene("Game");
        Scene& s = scene();
        sun = s.CreateObject("Sun")->AddComponent<Light>();
        sun->SetIntensity(1.2f);
        clouds = s.CreateObject("Clouds");
        stars = s.CreateObject("Stars");
        rain = s.CreateObject("Rain");
        snow = s.CreateObject("Snow");
        rain->SetActive(false);
        snow->SetActive(false);
        clock = s.CreateObject("Clock")->AddComponent<DayAndNightControl>();
        clock->directionalLight = sun;
        clock->SecondsInAFullDay = dayLength;
        clock->currentTime = start;
        clock->cloudRotationSpeed = 10;
        clock->Clouds = clouds;
        clock->Stars = stars;
        clock->RainParticle = rain;
        clock->SnowParticle = snow;
        clock->SeasonImages = {"summer", "autumn", "winter", "spring"};
        clock->WeatherImages = {"clear", "rain", "snow"};
        clock->DayStateImages = {"morning", "evening", "night"};
        seasonImage = Picture("SeasonImage");
        weatherImage = Picture("WeatherImage");
        dayImage = Picture("DayStateImage");
        clock->SeasonImage = seasonImage;
        clock->WeatherImage = weatherImage;
        clock->DayStateImage = dayImage;
        seasonText = Label("SeasonText");
        weatherText = Label("WeatherText");
        dayText = Label("DayStateText");
        remaining = Label("RemainingText");
        clock->SeasonText = seasonText;
        clock->WeatherText = weatherText;
        clock->DayStateText = dayText;
        clock->RemainingText = remaining;
        engine.Start();
        engine.Frame(0);  // Start, then the first run of the clock at the start time
    }
    // Runs frames until the stored day changes (at most `limit` frames).
    void RunToNextDay(float dt, int limit = 100000) {
        const int day = Int(kCurrentDay), season = Int(kCurrentSeason);
        for (int i = 0; i < limit && Int(kCurrentDay) == day && Int(kCurrentSeason) == season; ++i)
            engine.Frame(dt);
    }
    void At(float t) {
        store().SetFloat(kCurrentTime, t);
        engine.Frame(0);
    }
    Light* sun = nullptr;
    SceneObject *clouds = nullptr, *stars = nullptr, *rain = nullptr, *snow = nullptr;
    DayAndNightControl* clock = nullptr;
    Image *seasonImage = nullptr, *weatherImage = nullptr, *dayImage = nullptr;
    Text *seasonText = nullptr, *weatherText = nullptr, *dayText = nullptr, *remaining = nullptr;
};

TEST(SunFactorTest, DawnAndDuskRamps) {
    struct Case {
        float t, f;
    } cases[] = {{0.0f, 0},  {0.23f, 0},    {0.235f, 0.25f}, {0.24f, 0.5f}, {0.25f, 1}, {0.5f, 1},
                 {0.73f, 1}, {0.74f, 0.5f}, {0.75f, 0},      {0.8f, 0},     {1.0f, 0}};
    for (const Case& c : cases) EXPECT_NEAR(DayAndNightControl::SunFactor(c.t), c.f, 1e-4f) << c.t;
}

TEST_F(DayCycleTest, StartSavesTheDayLengthAndStartTimeAndTakesTheSunsIntensity) {
    store().SetFloat(kCurrentTime, 0.9f);  // the last scene's time does not carry over
    Build(120, 0.3f);
    EXPECT_FLOAT_EQ(Float(kDayLength), 120);
    EXPECT_FLOAT_EQ(Float(kCurrentTime), 0.3f);
    EXPECT_FLOAT_EQ(clock->lightIntensity, 1.2f);
}

TEST_F(DayCycleTest, SunTurnsAndFadesWithTheTimeOfDay) {
    Build();
    for (float t : {0.1f, 0.24f, 0.5f, 0.74f, 0.8f}) {
        At(t);
        Quat want = Quat::Euler({t * 360 - 90, 170, 0});
        Quat got = sun->object().localRotation();
        EXPECT_NEAR(std::abs(Quat::Dot(want, got)), 1.0f, 1e-5f) << t;
        EXPECT_NEAR(sun->intensity(), 1.2f * DayAndNightControl::SunFactor(t), 1e-5f) << t;
    }
    At(0.24f);
    EXPECT_NEAR(sun->intensity(), 0.6f, 1e-4f);
}

TEST_F(DayCycleTest, PartsOfTheDaySwitchCloudsAndStars) {
    Build(180, 0.1f);
    struct Case {
        float t;
        const char* state;
        bool clouds, stars;
    } cases[] = {
        {0.1f, "Midnight", true, true},                                   // start: both as the scene has them
        {0.3f, "Morning", true, false}, {0.25f, "Morning", true, false},  // exactly 0.25: no change
        {0.6f, "Evening", true, false}, {0.8f, "Night", false, true},
        {0.75f, "Night", false, true},  {0.1f, "Midnight", false, true},  // stars stay till morning
        {0.4f, "Morning", true, false},
    };
    for (const Case& c : cases) {
        At(c.t);
        EXPECT_EQ(clock->DayState, c.state) << c.t;
        EXPECT_EQ(clouds->activeSelf(), c.clouds) << c.t;
        EXPECT_EQ(stars->activeSelf(), c.stars) << c.t;
    }
    // The HUD shows the part of the day a frame later, with its picture.
    At(0.8f);
    At(0.8f);
    EXPECT_EQ(dayText->text, "Night");
    EXPECT_EQ(dayImage->sprite, "night");
    At(0.6f);
    At(0.6f);
    EXPECT_EQ(dayImage->sprite, "evening");
}

TEST_F(DayCycleTest, DaysEndIntoSeasonsAndSeasonsWrap) {
    Build(1.0f, 0.0f);  // a one-second day
    engine.Frame(0.25f);
    EXPECT_NEAR(Float(kCurrentTime), 0.25f, 1e-5f);
    engine.RunFrames(3, 0.25f);
    EXPECT_FLOAT_EQ(Float(kCurrentTime), 0);
    EXPECT_EQ(Int(kCurrentDay), 1);

    // The last day of Spring ends: Summer, day 0.
    store().SetInt(kCurrentDay, 89);
    store().SetInt(kCurrentSeason, 3);
    RunToNextDay(0.25f);
    EXPECT_EQ(Int(kCurrentDay), 0);
    EXPECT_EQ(Int(kCurrentSeason), 0);
    EXPECT_EQ(clock->nextseasonDay, 0) << "the in-memory day is still 90 in that frame";
    engine.Frame(0.25f);
    EXPECT_EQ(remaining->text, "0 days remaining to next season");
    EXPECT_EQ(clock->nextseasonDay, 90);
    engine.Frame(0.25f);
    EXPECT_EQ(remaining->text, "90 days remaining to next season");
    EXPECT_EQ(seasonText->text, "Summer");
    EXPECT_EQ(seasonImage->sprite, "summer");
}

TEST_F(DayCycleTest, WeatherCalendar) {
    Build(1.0f, 0.0f);
    auto Day = [&](int season, int day) {
        store().SetInt(kCurrentSeason, season);
        store().SetInt(kCurrentDay, day);
        store().SetFloat(kCurrentTime, 0.5f);
        engine.Frame(0);
    };
    // Summer 69 ends into the rain of day 70; day 71 is clear again.
    Day(0, 69);
    EXPECT_EQ(clock->Weather, "Clear");
    RunToNextDay(0.1f);
    engine.Frame(0);
    EXPECT_EQ(Int(kCurrentDay), 70);
    EXPECT_EQ(clock->Weather, "Rainy");
    EXPECT_TRUE(rain->activeSelf());
    RunToNextDay(0.1f);
    engine.Frame(0);
    EXPECT_EQ(clock->Weather, "Clear");
    EXPECT_FALSE(rain->activeSelf());

    // Winter 33 rain, 34 snow (both shown), 35 clear (both hidden).
    Day(2, 33);
    EXPECT_TRUE(rain->activeSelf());
    EXPECT_FALSE(snow->activeSelf());
    Day(2, 34);
    EXPECT_EQ(clock->Weather, "Snowy");
    EXPECT_TRUE(rain->activeSelf());
    EXPECT_TRUE(snow->activeSelf());
    Day(2, 35);
    EXPECT_EQ(clock->Weather, "Clear");
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_FALSE(snow->activeSelf());

    // Snow outside Winter stays until a clear Winter day.
    Day(2, 40);
    Day(1, 5);
    EXPECT_TRUE(snow->activeSelf());
    EXPECT_EQ(clock->Weather, "Rainy");

    // Autumn 89 ends into a clear Winter day 0 that hides both.
    Day(1, 89);
    EXPECT_TRUE(rain->activeSelf());
    RunToNextDay(0.1f);
    engine.Frame(0);
    EXPECT_EQ(Int(kCurrentSeason), 2);
    EXPECT_EQ(Int(kCurrentDay), 0);
    EXPECT_EQ(clock->Weather, "Clear");
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_FALSE(snow->activeSelf());

    // Spring's rain days, and the weather picture a frame later.
    for (int d : {3, 8, 14, 21}) {
        Day(3, d);
        EXPECT_EQ(clock->Weather, "Rainy") << d;
    }
    Day(3, 22);
    EXPECT_EQ(weatherImage->sprite, "rain");
    engine.Frame(0);
    EXPECT_EQ(weatherImage->sprite, "clear");
    EXPECT_EQ(weatherText->text, "Clear");
}

TEST_F(DayCycleTest, StoredSeasonOutOfRangeIsResetWithoutTouchingThePictures) {
    Build();
    engine.Frame(0);
    engine.Frame(0);
    ASSERT_EQ(seasonImage->sprite, "summer");
    store().SetInt(kCurrentSeason, 7);
    rain->SetActive(true);
    engine.Frame(0);  // the picture is chosen before the guard
    EXPECT_EQ(Int(kCurrentSeason), 0);
    EXPECT_TRUE(rain->activeSelf()) << "no weather for an unknown season";
    engine.Frame(0);  // the season of 7 is still the in-memory value here
    EXPECT_EQ(seasonImage->sprite, "summer");
    engine.Frame(0);
    EXPECT_EQ(seasonImage->sprite, "summer");

    // Short picture lists leave the pictures alone.
    clock->SeasonImages = {"only"};
    clock->DayStateImages.clear();
    const std::string dayPicture = dayImage->sprite;
    store().SetInt(kCurrentSeason, 2);
    At(0.8f);  // still season 0 in memory: "only"
    At(0.8f);  // season 2 has no picture: the last one stays
    At(0.8f);
    EXPECT_EQ(seasonImage->sprite, "only");
    EXPECT_EQ(seasonText->text, "Winter");
    EXPECT_EQ(dayImage->sprite, dayPicture);
}

TEST_F(DayCycleTest, PauseStopsTheClockAndTheClouds) {
    Build(180, 0.3f);
    engine.Frame(0.1f);
    const float t = Float(kCurrentTime);
    const Quat cloudTurn = clouds->localRotation();
    engine.clock().SetTimeScale(0);
    engine.RunFrames(50, 0.1f);
    EXPECT_FLOAT_EQ(Float(kCurrentTime), t);
    EXPECT_NEAR(std::abs(Quat::Dot(clouds->localRotation(), cloudTurn)), 1.0f, 1e-6f);
    engine.clock().SetTimeScale(1);
    engine.Frame(1.8f);  // capped at 0.333 s
    EXPECT_NEAR(Float(kCurrentTime), t + 0.333f / 180, 1e-5f);
}

}  // namespace
}  // namespace wh::test

namespace wh::test {
namespace {

TEST_F(SurvivalTest, SkyTemplateRunsTheClockOnItsOwnObjects) {
    ASSERT_TRUE(LoadTemplate("Sky"));
    auto* clock = scene().FindFirst<DayAndNightControl>();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->directionalLight);
    ASSERT_TRUE(clock->Clouds && clock->Stars && clock->RainParticle && clock->SnowParticle);
    EXPECT_NE(clock->RainParticle->GetComponent<ParticleEmitter>(), nullptr);
    EXPECT_NE(clock->SnowParticle->GetComponent<ParticleEmitter>(), nullptr);
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(clock->DayState, "Morning");
    EXPECT_GT(clock->directionalLight->intensity(), 1.0f);
    EXPECT_FALSE(clock->Stars->activeSelf());
    EXPECT_FALSE(clock->RainParticle->activeSelf());
    // The cloud layer turns about its own z axis, which points up.
    EXPECT_NEAR(Vec3::Dot(clock->Clouds->forward(), Vec3::Up()), 1.0f, 1e-4f);
    EXPECT_EQ(clock->SeasonImages.size(), 4u);
    EXPECT_EQ(clock->WeatherImages.size(), 3u);
    EXPECT_EQ(clock->DayStateImages.size(), 3u);
}

}  // namespace
}  // namespace wh::test
