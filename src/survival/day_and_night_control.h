// DayAndNightControl: the world's clock. The time of day runs from 0
// (midnight) to 1 over SecondsInAFullDay seconds; the sun turns and fades at
// dawn and dusk, clouds and stars follow the part of the day, days are counted
// in seasons of 90 and seasons in a year of four, and a fixed weather calendar
// shows rain or snow on listed days. Day and season persist in the progress
// store; the time of day restarts from currentTime at every scene start.
// The HUD texts and pictures show season, weather, part of the day and the
// days left to the next season.
#pragma once

#include <string>
#include <vector>

#include "common/object.h"

namespace wh {

class Light;
class Text;
class Image;

class DayAndNightControl : public Component {
    WH_COMPONENT(DayAndNightControl, Component)
  public:
    static constexpr int kDaysInSeason = 90;

    int currentDay = 0;
    int nextseasonDay = 0;
    std::string DayState;  // "Midnight", "Morning", "Evening" or "Night"
    Ref<Light> directionalLight;
    float SecondsInAFullDay = 180;
    float currentTime = 0;  // fraction of the day; scene-data value = start time
    float cloudRotationSpeed = 0;
    float lightIntensity = 0;
    Ref<SceneObject> Clouds;
    Ref<SceneObject> Stars;
    Ref<SceneObject> RainParticle;
    Ref<SceneObject> SnowParticle;
    int currentSeason = 0;                    // 0 Summer, 1 Autumn, 2 Winter, 3 Spring
    std::string SeasonState;                  // "Summer", "Autumn", "Winter" or "Spring"
    std::string Weather;                      // "Clear", "Rainy" or "Snowy"
    std::vector<std::string> SeasonImages;    // one picture per season
    std::vector<std::string> WeatherImages;   // clear, rain, snow
    std::vector<std::string> DayStateImages;  // morning, evening, night
    Ref<Image> SeasonImage;
    Ref<Image> WeatherImage;
    Ref<Image> DayStateImage;
    Ref<Text> SeasonText;
    Ref<Text> WeatherText;
    Ref<Text> DayStateText;
    Ref<Text> RemainingText;

    // The steps of the clock routine, in the order it runs them.
    void UpdateLight();
    void CheckTimeOfDay();
    void CheckSeason();
    void CheckWeather();

    // The sun's intensity factor (0..1) at a time of day.
    static float SunFactor(float t);

    void Start() override;
    void Update() override;
};

}  // namespace wh
