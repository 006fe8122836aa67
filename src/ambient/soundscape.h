// Soundscape: the game scene's music and ambience. A quiet music loop plays
// at MusicVolume; under it, loops of birds, crickets, wind and water play at
// AmbienceVolume, each faded in and out by the world around the listener:
// birds by day (most in the morning), crickets by night, wind a little all
// the time and more at night and in the rain, water as the player's animal
// comes near an object tagged "Water". The time of day and the weather come
// from the scene's DayAndNightControl. Each layer gets its own looping,
// non-spatial sound source on this object before the first frame; the music
// plays on the mixer's music volume, the layers on its ambience volume.
//
//   { "type": "Soundscape", "Music": "music_meadow", "MusicVolume": 0.25,
//     "Birds": "ambience_birds", "Crickets": "ambience_crickets",
//     "Wind": "ambience_wind", "Water": "ambience_water", "AmbienceVolume": 0.5 }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class Soundscape : public Component {
    WH_COMPONENT(Soundscape, Component)
  public:
    Ref<AudioClip> Music;
    float MusicVolume = 0.25f;  // 0..1
    Ref<AudioClip> Birds;
    Ref<AudioClip> Crickets;
    Ref<AudioClip> Wind;
    Ref<AudioClip> Water;
    float AmbienceVolume = 0.5f;  // 0..1, for every ambient layer
    float WaterReach = 30;        // metres from water at which its sound has faded out
    float FadeSpeed = 0.25f;      // how much of a layer's range it fades a second

    // Each layer's level now, 0..1 (before AmbienceVolume).
    float birdsLevel = 0, cricketsLevel = 0, windLevel = 0, waterLevel = 0;

    // The levels the layers fade toward for time of day t (0 midnight .. 1),
    // rain or not, and the distance to the nearest water (metres).
    struct Levels {
        float birds, crickets, wind, water;
    };
    Levels Targets(float t, bool rainy, float waterDistance) const;

    void Start() override;
    void Update() override;

  private:
    // Metres from the listener to the nearest active water, or a long way.
    float WaterDistance();
    // A looping layer on the music or the ambience volume of the settings.
    AudioSource* Layer(const Ref<AudioClip>& clip, AudioBus bus);

    Ref<AudioSource> music_, birds_, crickets_, wind_, water_;
};

}  // namespace wh
