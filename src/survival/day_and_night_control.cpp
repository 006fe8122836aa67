// DayAndNightControl: the clock routine, the sun, the parts of the day, the
// season names and the weather calendar.
#include "survival/day_and_night_control.h"

#include <algorithm>
#include <initializer_list>

#include "common/clock.h"
#include "common/registry.h"
#include "common/render.h"
#include "common/store.h"
#include "common/ui.h"
#include "survival/hud_refs.h"
#include "survival/progress_keys.h"

namespace wh {

// Runs a day, season and weather clock whose working state lives in the progress store, with the
// component's fields as per-frame copies. Start seeds the store with the day length and start
// time, which the first Update then reads back. Each Update shows last frame's values on the HUD,
// reloads the fields, runs the light, time, season and weather steps on them, and only then
// advances the time and writes it back. The steps therefore depend on the reload coming first, and
// a day or season rollover reaches them on the next frame.
WH_REGISTER_COMPONENT(DayAndNightControl);

// The strings are the names scene data uses, so they must stay as they are even if a member is
// renamed. Values given for currentDay and currentSeason last only until the first Update replaces
// them from the store.
void DayAndNightControl::Describe(ClassBuilder& d) {
    d.Field("currentDay", &DayAndNightControl::currentDay)
        .Field("nextseasonDay", &DayAndNightControl::nextseasonDay)
        .Field("DayState", &DayAndNightControl::DayState)
        .Field("directionalLight", &DayAndNightControl::directionalLight)
        .Field("SecondsInAFullDay", &DayAndNightControl::SecondsInAFullDay)
        .Field("currentTime", &DayAndNightControl::currentTime)
        .Field("cloudRotationSpeed", &DayAndNightControl::cloudRotationSpeed)
        .Field("lightIntensity", &DayAndNightControl::lightIntensity)
        .Field("Clouds", &DayAndNightControl::Clouds)
        .Field("Stars", &DayAndNightControl::Stars)
        .Field("RainParticle", &DayAndNightControl::RainParticle)
        .Field("SnowParticle", &DayAndNightControl::SnowParticle)
        .Field("currentSeason", &DayAndNightControl::currentSeason)
        .Field("SeasonState", &DayAndNightControl::SeasonState)
        .Field("Weather", &DayAndNightControl::Weather)
        .Field("SeasonImages", &DayAndNightControl::SeasonImages)
        .Field("WeatherImages", &DayAndNightControl::WeatherImages)
        .Field("DayStateImages", &DayAndNightControl::DayStateImages)
        .Field("SeasonImage", &DayAndNightControl::SeasonImage)
        .Field("WeatherImage", &DayAndNightControl::WeatherImage)
        .Field("DayStateImage", &DayAndNightControl::DayStateImage)
        .Field("SeasonText", &DayAndNightControl::SeasonText)
        .Field("WeatherText", &DayAndNightControl::WeatherText)
        .Field("DayStateText", &DayAndNightControl::DayStateText)
        .Field("RemainingText", &DayAndNightControl::RemainingText)
        .Op("UpdateLight", &DayAndNightControl::UpdateLight)
        .Op("CheckTimeOfDay", &DayAndNightControl::CheckTimeOfDay)
        .Op("CheckSeason", &DayAndNightControl::CheckSeason)
        .Op("CheckWeather", &DayAndNightControl::CheckWeather);
}

namespace {

// Sets the HUD picture to pictures[index]; an index outside the list (a
// short list in scene data, a stale season) leaves the picture as it is.
void SetPicture(const Ref<Image>& image, const std::vector<std::string>& pictures, int index) {
    Image* img = image.get();
    if (!img || index < 0 || index >= static_cast<int>(pictures.size())) return;
    img->sprite = pictures[static_cast<size_t>(index)];
}

bool IsOneOf(int d, std::initializer_list<int> days) {
    return std::find(days.begin(), days.end(), d) != days.end();
}

}  // namespace

float DayAndNightControl::SunFactor(float t) {
    if (!(t > 0.23f && t < 0.75f)) return 0;
    if (t <= 0.25f) return std::clamp((t - 0.23f) * 50.0f, 0.0f, 1.0f);
    if (t > 0.73f) return std::clamp((t - 0.73f) * -50.0f + 1.0f, 0.0f, 1.0f);
    return 1;
}

void DayAndNightControl::Start() {
    // The sun's own intensity replaces any scene-data value and becomes the full-daylight base. It
    // has to be taken before the first UpdateLight, which overwrites the light's intensity.
    if (Light* sun = directionalLight.get()) lightIntensity = sun->intensity();
    if (ProgressStore* store = ProgressStore::Of(engine())) {
        // The clock is stored every frame: its writes may wait a few seconds
        // where writes cost (a phone's browser).
        store->MarkFrequent(keys::kCurrentTime);
        store->SetFloat(keys::kDayLength, SecondsInAFullDay);
        store->SetFloat(keys::kCurrentTime, currentTime);
    }
}

void DayAndNightControl::Update() {
    ProgressStore* store = ProgressStore::Of(engine());
    // Without a store nothing here runs: HUD, sun and time all stay as they are.
    if (!store) return;
    const float dt = clock().deltaTime();

    // HUD from the values of the previous frame.
    SetText(SeasonText, SeasonState);
    SetText(WeatherText, Weather);
    SetText(DayStateText, DayState);
    SetText(RemainingText, std::to_string(nextseasonDay) + " days remaining to next season");
    SetPicture(SeasonImage, SeasonImages, currentSeason);
    // Night and Midnight share picture 2. A DayState that matches no name, such as the empty one
    // before the first check, leaves the picture alone.
    if (DayState == "Morning")
        SetPicture(DayStateImage, DayStateImages, 0);
    else if (DayState == "Evening")
        SetPicture(DayStateImage, DayStateImages, 1);
    else if (DayState == "Night" || DayState == "Midnight")
        SetPicture(DayStateImage, DayStateImages, 2);
    if (Weather == "Clear")
        SetPicture(WeatherImage, WeatherImages, 0);
    else if (Weather == "Rainy")
        SetPicture(WeatherImage, WeatherImages, 1);
    else if (Weather == "Snowy")
        SetPicture(WeatherImage, WeatherImages, 2);

    // The store wins over the fields, so a value written to these keys since the last frame takes
    // effect here.
    SecondsInAFullDay = store->GetFloat(keys::kDayLength);
    currentTime = store->GetFloat(keys::kCurrentTime);
    currentDay = store->GetInt(keys::kCurrentDay);
    currentSeason = store->GetInt(keys::kCurrentSeason);

    UpdateLight();
    CheckTimeOfDay();
    CheckSeason();
    CheckWeather();

    // A day of no length would make the time infinite; the clock stands.
    if (SecondsInAFullDay > 0) currentTime += dt / SecondsInAFullDay;
    // With a 180 second day, a frame of 0.018 s adds 0.0001. The rollover tests below read the
    // store, so this write must come before them.
    store->SetFloat(keys::kCurrentTime, currentTime);
    // The overshoot is dropped: a time of 1.0003 restarts at 0, not at 0.0003.
    if (store->GetFloat(keys::kCurrentTime) >= 1) {
        store->SetFloat(keys::kCurrentTime, 0);
        currentDay += 1;
        store->SetInt(keys::kCurrentDay, currentDay);
    }
    // Stored days run 0..89. Day 89 rolls to 90, which becomes day 0 of the next season, and
    // season 3 wraps to 0.
    if (store->GetInt(keys::kCurrentDay) >= kDaysInSeason) {
        store->SetInt(keys::kCurrentDay, 0);
        currentSeason = currentSeason + 1 > 3 ? 0 : currentSeason + 1;
        store->SetInt(keys::kCurrentSeason, currentSeason);
    }
    // Catches a stored season of 4 or more that did not come from the wrap above.
    if (store->GetInt(keys::kCurrentSeason) >= 4) store->SetInt(keys::kCurrentSeason, 0);

    if (SceneObject* clouds = Clouds.get()) clouds->Rotate({0, 0, cloudRotationSpeed * dt});
    nextseasonDay = kDaysInSeason - currentDay;
}

void DayAndNightControl::UpdateLight() {
    Light* sun = directionalLight.get();
    if (!sun) return;
    const float t = currentTime;
    // Pitch goes from -90 at midnight through 0 at 0.25 and 90 at noon to 180 at 0.75, in step
    // with the fades in SunFactor.
    sun->object().SetLocalEulerAngles({t * 360.0f - 90.0f, 170.0f, 0.0f});
    // Scaled from the saved base, not from the light's current value, so repeated calls do not
    // compound.
    sun->SetIntensity(lightIntensity * SunFactor(t));
}

// The comparisons are strict, so a time of exactly 0.25, 0.5 or 0.75 keeps the previous DayState.
// Clouds and stars are switched only in Morning and Night; Evening and Midnight inherit what those
// set.
void DayAndNightControl::CheckTimeOfDay() {
    const float t = currentTime;
    if (t < 0.25f || t > 1.0f) DayState = "Midnight";
    if (t > 0.25f && t < 0.5f) {
        DayState = "Morning";
        SetShown(Clouds, true);
        SetShown(Stars, false);
    }
    if (t > 0.5f && t < 0.75f) DayState = "Evening";
    if (t > 0.75f && t < 1.0f) {
        DayState = "Night";
        SetShown(Clouds, false);
        SetShown(Stars, true);
    }
}

void DayAndNightControl::CheckSeason() {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store) return;
    static const char* const kSeasonNames[] = {"Summer", "Autumn", "Winter", "Spring"};
    // A season outside 0..3 keeps the name it had.
    const int season = store->GetInt(keys::kCurrentSeason);
    if (season >= 0 && season < 4) SeasonState = kSeasonNames[season];
}

// Works from the currentDay and currentSeason fields, unlike CheckSeason, which reads the store.
// The result depends on the day alone, so running it every frame repeats the same answer: Summer
// day 70 is rainy, day 71 clear.
void DayAndNightControl::CheckWeather() {
    const int d = currentDay;
    auto rain = [this] {
        SetShown(RainParticle, true);
        Weather = "Rainy";
    };
    switch (currentSeason) {
        case 0:
            if (IsOneOf(d, {70, 88}))
                rain();
            else {
                SetShown(RainParticle, false);
                Weather = "Clear";
            }
            break;
        case 1:
            if (IsOneOf(d, {1, 5, 13, 25, 37, 42, 58, 66, 71, 89}))
                rain();
            else {
                SetShown(RainParticle, false);
                Weather = "Clear";
            }
            break;
        // The one season with snow, so its clear branch has to hide both particle objects. The
        // rain and snow lists share no day, so the order of the tests does not matter.
        case 2:
            if (IsOneOf(d, {7, 29, 33, 70, 88}))
                rain();
            else if (IsOneOf(d, {34, 36, 40, 42, 45, 50, 55, 57, 60, 62})) {
                SetShown(SnowParticle, true);
                Weather = "Snowy";
            } else {
                SetShown(RainParticle, false);
                SetShown(SnowParticle, false);
                Weather = "Clear";
            }
            break;
        case 3:
            if (IsOneOf(d, {3, 8, 14, 21}))
                rain();
            else {
                SetShown(RainParticle, false);
                Weather = "Clear";
            }
            break;
        default:
            break;  // a season outside 0..3 changes nothing
    }
}

}  // namespace wh
