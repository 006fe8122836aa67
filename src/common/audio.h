// Audio: clips (sounds) from content/sounds/, a source component per object,
// one-shots at a world point and the listener on the main camera. The backend
// is OpenAL Soft; with no audio device the game runs silently after one log
// line (sources then still report playing for their clip's length).
//
//   // scene data: { "type": "AudioSource", "clip": "footstep_grass", "volume": 0.8,
//   //               "spatialBlend": 1, "playOnAwake": false }
//   source->PlayOneShot(Click, 1.0f);
//   Audio::PlayClipAtPoint(scene(), SoundHit[0].get(), position());
//   if (!source->isPlaying()) { source->clip = Walk_Sound[i]; source->Play(); }
//
// A sound is named by its file name without extension: content/sounds/<name>.wav
// (PCM 8/16-bit, mono or stereo), else content/sounds/<name>.json, a short
// description that is synthesised at load (see docs/animation.md, "Sounds").
// A missing or unreadable sound gives one log line and a silent clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/handle.h"
#include "common/math.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class AudioClip : public Object {
  public:
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels);

    const std::string& name() const { return name_; }
    const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int frameCount() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frameCount()) / sampleRate_ : 0.0f; }
    bool silent() const { return samples_.empty(); }
    uint64_t serial() const { return serial_; }  // unique per clip made in this process

    // The process-wide sound library. Create adds (or replaces) a clip made in
    // code; Find returns it, else loads content/sounds/<name>.wav or .json
    // from `contentDir` (empty: the current engine's), once. A missing or bad
    // sound gives one log line and a silent clip (never nullptr for a
    // non-empty name).
    static AudioClip& Create(const std::string& name, std::vector<int16_t> samples, int sampleRate,
                             int channels = 1);
    static AudioClip* Find(const std::string& name, const std::string& contentDir = {});

  private:
    std::string name_;
    std::vector<int16_t> samples_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    uint64_t serial_ = 0;
};

// Scene data names a sound: "splash" (or null for none).
template <>
struct FieldTraits<Ref<AudioClip>> {
    static const char* Name() { return "AudioClip"; }
    static bool Read(const Json& j, Ref<AudioClip>& v, LoadContext& ctx);
    static Json Write(const Ref<AudioClip>& v);
};

// The mixer's groups: each source plays on one, and the player's settings
// set each group's volume (on top of the master volume and the mute).
enum class AudioBus { Effects, Music, Ambience };
}  // namespace wh
WH_ENUM_NAMES(wh::AudioBus, "effects", "music", "ambience")
namespace wh {

// The volumes of the mixer: a voice sounds at its source's volume times its
// group's volume times the master volume, and not at all while muted.
struct AudioMix {
    float master = 1, effects = 1, music = 1, ambience = 1;
    bool mute = false;
    float Gain(AudioBus bus) const;
};

class AudioSource : public Component {
    WH_COMPONENT(AudioSource, Component)
  public:
    AudioSource();
    ~AudioSource() override;

    Ref<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;  // 0 = 2D (no attenuation or panning), 1 = 3D at the object
    float minDistance = 1;   // 3D: full volume up to here
    float maxDistance = 50;  // 3D: attenuation stops here
    AudioBus bus = AudioBus::Effects;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The main clip (not the one-shots) is playing or paused-in-progress is
    // false; true from Play until it ends or is stopped.
    bool isPlaying() const;
    // Plays `c` once at volume * volumeScale, beside the main clip; Stop ends
    // the one-shots too.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);
    void PlayOneShot(const Ref<AudioClip>& c, float volumeScale = 1) { PlayOneShot(c.get(), volumeScale); }
    // Seconds into the main clip.
    float time() const;
    // The gain the mixer gave the main clip's voice at its last placement
    // (source volume, group, master, mute); 0 without a voice.
    float mixedGain() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    int voice_ = -1;  // the backend's voice playing the main clip
};

class AudioListener : public Component {
    WH_COMPONENT(AudioListener, Component)
  public:
    AudioListener();
    ~AudioListener() override;
};

class Audio {
  public:
    // Plays `clip` once at `point` (3D) and forgets it.
    static void PlayClipAtPoint(Scene& scene, AudioClip* clip, Vec3 point, float volume = 1);
    static void PlayClipAtPoint(Scene& scene, const Ref<AudioClip>& clip, Vec3 point, float volume = 1) {
        PlayClipAtPoint(scene, clip.get(), point, volume);
    }
    // The engine's audio device: true when an OpenAL device is open ("No
    // Output" under ALSOFT_DRIVERS=null).
    static bool deviceOpen(const Engine& engine);
    static std::string deviceName(const Engine& engine);
    // Master volume 0..1 (the mix's master).
    static void SetVolume(Engine& engine, float v);
    // The whole mix: the player's settings set it.
    static void SetMix(Engine& engine, const AudioMix& mix);
    static AudioMix mix(const Engine& engine);
    // Voices sounding now (sources and one-shots), for tests and the HUD.
    static int activeVoices(const Engine& engine);
};

}  // namespace wh
