// Audio on OpenAL Soft: the sound library (WAV files and synthesised
// descriptions), the audio module (device, voices, listener) and the
// AudioSource / AudioListener components.
//
// Voices: every AudioSource gets one voice for its main clip on its first
// Play; one-shots and sounds at a point take short-lived voices that are
// recycled when they finish. Each frame (EndFrame, order 400) the module
// copies the sources' volume, pitch, loop and position to their voices and
// the listener's pose from the AudioListener (or the object tagged
// "MainCamera"), each voice's gain through the mix (the player's volumes:
// master, effects, music, ambience, mute). Without a device, and always in headless runs, the voices
// are timed by the clips' length in game frames, so isPlaying() behaves the
// same with and without speakers and a headless run replays exactly (the
// device's own clock runs in real time). An engine made without an audio
// device (EngineConfig::audioDevice, off in the headless game) opens none.
#include "common/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "common/engine.h"
#include "common/log.h"
#include "engine/anim/asset_names.h"
#include "engine/audio/sound_synth.h"
#include "engine/core/engine_module.h"
#include "engine/core/scene_loader.h"

namespace wh {

namespace {
// A value of the wrong JSON type in a sound description is an error, not a crash.
bool SynthesizeChecked(const nlohmann::json& d, std::vector<int16_t>& out, std::string* error) {
    try {
        return SynthesizeSound(d, out, error);
    } catch (const nlohmann::json::exception& e) {
        // Turns a thrown type error into the same false and message that a plain synthesis failure
        // gives, so AudioClip::Find handles both in one branch.
        if (error) *error = e.what();
        return false;
    }
}
}  // namespace

// ---- sound library ------------------------------------------------------------

namespace {

// Clips are held by unique_ptr, so the raw pointers that Find hands out stay valid while the maps
// grow.
struct SoundLibrary {
    // Keyed by the bare name, so a clip built in code is found under any content directory and
    // hides a file of that name.
    std::map<std::string, std::unique_ptr<AudioClip>> built;
    std::map<std::string, std::unique_ptr<AudioClip>> loaded;  // by content dir + name
};
SoundLibrary& Sounds() {
    static SoundLibrary lib;
    return lib;
}
// Raised before use, so the first clip gets 1 and no clip has 0. The module keys its device
// buffers by serial rather than by address, because a new clip may land at the address of a
// replaced one.
uint64_t g_clipSerial = 0;

// A sound file: a regular file of at most 64 MB (a FIFO would hold the load,
// a device would never end).
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::string bytes;
    // The limit is in bytes: 64u << 20 is 67108864. On failure `out` is left as it was.
    if (!ReadTextFile(path, bytes, nullptr, 64u << 20)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

// Bad parameters are replaced, not refused: a rate of zero or less becomes 44100, and any channel
// count other than 2 becomes mono.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      serial_(++g_clipSerial) {
    // Stereo samples come in left/right pairs, so an odd one at the end is dropped: 7 samples on 2
    // channels become 6. Mono never loses any.
    if (samples_.size() % channels_) samples_.pop_back();
}

AudioClip& AudioClip::Create(const std::string& name, std::vector<int16_t> samples, int sampleRate,
                             int channels) {
    auto& slot = Sounds().built[name];
    // Replacing a clip destroys the old one, so a reference from an earlier Create under this name
    // ends here. The new clip has its own serial and so gets its own device buffer on its next
    // Start.
    slot = std::make_unique<AudioClip>(name, std::move(samples), sampleRate, channels);
    return *slot;
}

// Looks among the built clips, then the loaded ones, then on disk. Only an empty name gives
// nullptr; a sound that cannot be loaded gives a clip without samples, so callers can play it with
// no special case.
AudioClip* AudioClip::Find(const std::string& name, const std::string& contentDir) {
    if (name.empty()) return nullptr;
    SoundLibrary& lib = Sounds();
    if (auto it = lib.built.find(name); it != lib.built.end()) return it->second.get();
    const std::string dir = ResolveContentDir(contentDir);
    // The line break keeps directory and name apart: without it "a" + "bc" and "ab" + "c" would
    // share one key.
    const std::string key = dir + "\n" + name;
    if (auto it = lib.loaded.find(key); it != lib.loaded.end()) return it->second.get();

    std::vector<int16_t> samples;
    int rate = kSynthRate, channels = 1;
    std::string why;
    // The name is checked before any path is made from it. From here on a non-empty `why` means
    // failure, so each branch that succeeds must clear it.
    if (IsSafeAssetName(name, &why)) {
        const std::string wav = dir + "/sounds/" + name + ".wav";
        const std::string desc = dir + "/sounds/" + name + ".json";
        std::vector<uint8_t> bytes;
        // A readable WAV wins over a description of the same name. If it then fails to decode, the
        // description is not tried.
        if (ReadFileBytes(wav, bytes)) {
            if (!DecodeWav(bytes, samples, rate, channels, &why)) {
                samples.clear();
                why = wav + ": " + why;
            } else {
                why.clear();
            }
        } else if (ReadFileBytes(desc, bytes)) {
            nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (j.is_discarded()) {
                why = desc + ": not valid JSON";
            } else if (!SynthesizeChecked(j, samples, &why)) {
                samples.clear();
                why = desc + ": " + why;
            } else {
                why.clear();
                rate = kSynthRate;
            }
        } else {
            why = "no " + wav + " or " + desc;
        }
    }
    // Samples are emptied on failure, which makes the clip below a silent one.
    if (!why.empty()) {
        Log::Warn(Str("sound \"", name, "\": ", why, "; it stays silent"));
        samples.clear();
    }
    auto clip = std::make_unique<AudioClip>(name, std::move(samples), rate, channels);
    AudioClip* raw = clip.get();
    // Failures are stored too, so a bad sound is read and warned about once per directory and
    // name. A file put right later is not picked up while the process runs.
    lib.loaded[key] = std::move(clip);
    return raw;
}

bool FieldTraits<Ref<AudioClip>>::Read(const Json& j, Ref<AudioClip>& v, LoadContext& ctx) {
    return ReadAssetRef(j, v, ctx, "sound");
}

Json FieldTraits<Ref<AudioClip>>::Write(const Ref<AudioClip>& v) {
    return WriteAssetRef(v);
}

// ---- the module -----------------------------------------------------------------

namespace {

// Our world is left-handed (+z forward); OpenAL's is right-handed.
inline void ToAL(Vec3 v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    // Flipping z changes the handedness: (1, 2, 3) becomes (1, 2, -3), and our forward (0, 0, 1)
    // becomes OpenAL's default facing (0, 0, -1). Positions and directions must both go through
    // here, or left and right would swap.
    out[2] = -v.z;
}

// Shared by every engine in the process and by both failure cases below, so at most one of the two
// warnings is logged.
bool g_noDeviceLogged = false;

}  // namespace

// Owns the device, the context, a pool of voices and one buffer per clip played. Components refer
// to a voice by its index and must check that it is still theirs, since a released slot goes to
// the next caller.
class AudioModule : public EngineModule {
  public:
    struct Voice {
        ALuint src = 0;
        bool inUse = false;
        bool oneShot = false;
        // Reads null once the source is destroyed, which is how EndFrame knows to free the voice.
        Ref<AudioSource> owner;
        bool atPoint = false;
        Vec3 point;
        float gain = 1;   // volume scale of a one-shot / point sound
        // Kept without a device as well, so AudioSource::mixedGain() answers in silent runs.
        float mixed = 0;  // the gain given at the last placement, after the mix
        uint64_t clipSerial = 0;
        // timing without a device
        bool playing = false, paused = false, loop = false;
        float elapsed = 0, length = 0;
    };

    void OnEngineStart(Engine& engine) override {
        // Set before the early returns, so a headless engine is timed by frames even if it is
        // given a device.
        timedByFrames_ = engine.headless();
        if (!engine.config().audioDevice) return;  // silent on purpose: no probe, no log line
        // OpenAL Soft's own error lines would repeat what our one line says.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            if (!g_noDeviceLogged) Log::Warn("no audio device: the game runs silently");
            g_noDeviceLogged = true;
            return;
        }
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (!g_noDeviceLogged) Log::Warn("cannot start audio on the device: the game runs silently");
            g_noDeviceLogged = true;
            if (context_) alcDestroyContext(context_);
            alcCloseDevice(device_);
            // The other methods test device_ alone to decide whether OpenAL may be called, so it
            // must be null after a failed start, not only closed.
            context_ = nullptr;
            device_ = nullptr;
            return;
        }
        const ALCchar* n = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
        if (!n) n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        deviceName_ = n ? n : "";
        // With this model the gain is min / distance, the distance being held between min and max.
        // For a min of 1 and a max of 50, a sound 10 away plays at 0.1, and from 50 outwards it
        // stays at 0.02.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    void OnEngineStop(Engine&) override {
        if (device_) {
            alcMakeContextCurrent(context_);
            // The order matters: OpenAL will not delete a buffer still attached to a source, so
            // sources go first, then buffers, and the context before its device.
            for (Voice& v : voices_)
                if (v.src) {
                    alSourceStop(v.src);
                    alDeleteSources(1, &v.src);
                }
            for (auto& b : buffers_) alDeleteBuffers(1, &b.second);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
            alcCloseDevice(device_);
        }
        voices_.clear();
        buffers_.clear();
        device_ = nullptr;
        context_ = nullptr;
    }

    bool open() const { return device_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }
    const AudioMix& mix() const { return mix_; }
    void SetMix(const AudioMix& m) {
        // Each volume is held to 0..1, so the product in AudioMix::Gain also stays within 0..1.
        mix_ = {mathf::Clamp01(m.master), mathf::Clamp01(m.effects), mathf::Clamp01(m.music),
                mathf::Clamp01(m.ambience), m.mute};
    }

    // A free voice (index), growing the pool up to a limit.
    int Acquire() {
        // Gives -1 when the pool is full or OpenAL has no source to give, so callers must check
        // the index before using it.
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].inUse) return Init(static_cast<int>(i));
        if (voices_.size() >= kMaxVoices) return -1;
        voices_.emplace_back();
        return Init(static_cast<int>(voices_.size()) - 1);
    }
    // The pointer is good only until the next Acquire, which may grow the vector and move every
    // voice. An index out of range, such as -1, gives nullptr, and the methods below then do
    // nothing.
    Voice* voice(int i) { return i >= 0 && i < static_cast<int>(voices_.size()) ? &voices_[i] : nullptr; }

    void Release(int i) {
        Voice* v = voice(i);
        if (!v) return;
        if (device_ && v->src) {
            alSourceStop(v->src);
            // Detaches the buffer but keeps the OpenAL source, which Init hands to the next user
            // of this slot.
            alSourcei(v->src, AL_BUFFER, 0);
        }
        v->inUse = false;
        v->playing = false;
        v->owner.reset();
    }

    // Starts `clip` on voice i from the beginning.
    void Start(int i, AudioClip* clip, bool loop) {
        Voice* v = voice(i);
        if (!v || !clip) return;
        // A silent clip never counts as playing, not even when looped.
        v->playing = !clip->silent();
        v->paused = false;
        v->loop = loop;
        // The frame timing is filled in with a device too, because a headless run reads it either
        // way.
        v->elapsed = 0;
        v->length = clip->length();
        v->clipSerial = clip->serial();
        if (!device_ || clip->silent()) return;
        ALuint buf = Buffer(clip);
        // OpenAL refuses a new buffer on a source that is playing or paused, so it is stopped
        // first.
        alSourceStop(v->src);
        alSourcei(v->src, AL_BUFFER, static_cast<ALint>(buf));
        alSourcei(v->src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(v->src);
    }
    void StopVoice(int i) {
        Voice* v = voice(i);
        if (!v) return;
        // The voice stays in use and keeps its owner, so the source's next Play takes the same one
        // again.
        v->playing = v->paused = false;
        if (device_ && v->src) alSourceStop(v->src);
    }
    void PauseVoice(int i, bool pause) {
        Voice* v = voice(i);
        // A stopped or never started voice is left alone, so UnPause cannot start one.
        if (!v || !v->playing) return;
        v->paused = pause;
        if (device_ && v->src) pause ? alSourcePause(v->src) : alSourcePlay(v->src);
    }
    bool Playing(int i) {
        Voice* v = voice(i);
        if (!v || !v->playing || v->paused) return false;
        // A 1 s clip in frames of 0.25 s plays through elapsed 0.75 and is over at 1.0. A looping
        // voice plays until it is stopped or paused.
        if (!device_ || timedByFrames_) return v->loop || v->elapsed < v->length;
        ALint state = 0;
        alGetSourcei(v->src, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    float Offset(int i) {
        Voice* v = voice(i);
        if (!v || !v->playing) return 0;
        // Elapsed time runs on across loops, so it is wrapped here: 5 s into a 2 s clip gives 1 s.
        // The length check avoids fmod by zero, which is not a number.
        if (!device_ || timedByFrames_) return v->length > 0 ? std::fmod(v->elapsed, v->length) : 0;
        ALfloat s = 0;
        alGetSourcef(v->src, AL_SEC_OFFSET, &s);
        return s;
    }

    // Applies gain, pitch and placement to voice i.
    void Place(Voice& v, float gain, float pitch, bool spatial, Vec3 pos, float minD, float maxD) {
        v.mixed = std::max(0.0f, gain);
        if (!device_) return;
        alSourcef(v.src, AL_GAIN, v.mixed);
        // OpenAL takes only pitches above zero, so zero and negative values become 0.05.
        alSourcef(v.src, AL_PITCH, mathf::Clamp(pitch, 0.05f, 8.0f));
        ALfloat p[3] = {0, 0, 0};
        if (spatial) ToAL(pos, p);
        // A sound without a place sits at the origin relative to the listener, with no rolloff, so
        // it is equally loud wherever the listener goes.
        alSourcei(v.src, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        alSourcefv(v.src, AL_POSITION, p);
        alSourcef(v.src, AL_REFERENCE_DISTANCE, std::max(0.01f, minD));
        // Keeps the far limit from falling below the near one: a min of 5 with a max of 2 gives 5.
        alSourcef(v.src, AL_MAX_DISTANCE, std::max(minD, maxD));
        alSourcef(v.src, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
    }
    // Places voice v as source `o` sounds now, its volume scaled by `scale`.
    void Place(Voice& v, const AudioSource& o, float scale) {
        // The blend is a switch at 0.5, not a mix: 0.4 plays flat and 0.5 fully placed. Mute only
        // sets the gain to zero; the clip runs on, so unmuting comes in at the point it has
        // reached.
        Place(v, o.mute ? 0 : o.volume * scale * mix_.Gain(o.bus), o.pitch, o.spatialBlend >= 0.5f,
              o.position(), o.minDistance, o.maxDistance);
    }

    void PlayOneShot(AudioSource* owner, AudioClip* clip, float scale, bool atPoint, Vec3 point) {
        if (!clip || clip->silent()) return;
        int i = Acquire();
        if (i < 0) return;  // every voice busy: this one-shot is dropped
        Voice& v = voices_[i];
        // The gain and place are set before Start, so the voice never sounds with those of its
        // last user.
        v.oneShot = true;
        v.owner = owner;
        v.atPoint = atPoint;
        v.point = point;
        v.gain = scale;
        if (owner)
            Place(v, *owner, scale);
        else
            Place(v, scale * mix_.Gain(AudioBus::Effects), 1, true, point, 1, 50);
        Start(i, clip, false);
    }

    void EndFrame(Engine& engine) override {
        const float dt = engine.clock().unscaledDeltaTime();
        if (Scene* s = engine.scene()) UpdateListener(*s);
        for (size_t i = 0; i < voices_.size(); ++i) {
            Voice& v = voices_[i];
            if (!v.inUse) continue;
            // Time is added before the checks below, so a clip that ends within this frame is seen
            // as finished at once.
            if (v.playing && !v.paused) v.elapsed += dt;
            AudioSource* o = v.owner.get();
            if (v.oneShot) {
                // A one-shot ends with its clip or with its owner. A sound at a point has no owner
                // by design, hence the atPoint test.
                if (!Playing(static_cast<int>(i)) || (!v.atPoint && !o)) {
                    Release(static_cast<int>(i));
                    continue;
                }
                if (o && !v.atPoint)
                    Place(v, *o, v.gain);
                else if (v.atPoint)  // a change of the mix reaches sounds already playing
                    Place(v, v.gain * mix_.Gain(AudioBus::Effects), 1, true, v.point, 1, 50);
                continue;
            }
            if (!o) {  // its source is gone
                Release(static_cast<int>(i));
                continue;
            }
            // A main voice is held after its clip ends, until its source is gone, so a later Play
            // needs no new one.
            Place(v, *o, 1);
            if (device_ && v.loop != o->loop) {
                v.loop = o->loop;
                alSourcei(v.src, AL_LOOPING, o->loop ? AL_TRUE : AL_FALSE);
            }
        }
    }

    int activeVoices() {
        int n = 0;
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].inUse && Playing(static_cast<int>(i))) ++n;
        // Counts what is playing, not what is held: a source that is paused or finished keeps its
        // voice but is not counted.
        return n;
    }

  private:
    static constexpr size_t kMaxVoices = 128;

    int Init(int i) {
        Voice& v = voices_[i];
        ALuint src = v.src;
        // Resets every field of the last user. The OpenAL source is carried over by hand, since
        // losing its name would leave it undeleted at shutdown.
        v = Voice{};
        v.src = src;
        v.inUse = true;
        if (device_ && !v.src) {
            // Clears any older error, so the check below speaks of alGenSources alone.
            alGetError();
            alGenSources(1, &v.src);
            if (alGetError() != AL_NO_ERROR) {
                v.src = 0;
                v.inUse = false;
                return -1;
            }
        }
        return i;
    }

    // Uploads a clip the first time it is started; later starts on any voice share the buffer.
    // OpenAL copies the samples, so the buffer outlives the clip and is freed in OnEngineStop.
    ALuint Buffer(AudioClip* clip) {
        auto it = buffers_.find(clip->serial());
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
        buffers_[clip->serial()] = b;
        return b;
    }

    void UpdateListener(Scene& scene) {
        if (!device_) return;
        SceneObject* o = nullptr;
        if (AudioListener* l = scene.FindFirst<AudioListener>()) o = l->gameObject();
        if (!o) o = scene.FindWithTag("MainCamera");
        // With neither a listener nor a main camera, the last pose stays in force.
        if (!o) return;
        ALfloat p[3], ori[6];
        ToAL(o->position(), p);
        ToAL(o->forward(), ori);
        // OpenAL wants six numbers here, the forward vector and then the up vector.
        ToAL(o->up(), ori + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, ori);
    }

    ALCdevice* device_ = nullptr;
    bool timedByFrames_ = false;  // voices timed by game frames, not the device
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    AudioMix mix_;
    std::vector<Voice> voices_;
    std::unordered_map<uint64_t, ALuint> buffers_;
};

WH_ENGINE_MODULE(AudioModule, 400);

namespace {
// Null when the component is outside a scene or the engine has no audio module; the callers then
// do nothing or answer with false or zero.
AudioModule* ModuleOf(const Component& c) {
    SceneObject* o = c.gameObject();
    if (!o || !o->scene()) return nullptr;
    return o->scene()->engine().module<AudioModule>();
}
}  // namespace

// ---- components -----------------------------------------------------------------

WH_REGISTER_COMPONENT(AudioSource);

void AudioSource::Describe(ClassBuilder& d) {
    d.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("bus", &AudioSource::bus)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    // Applies each time the component is enabled, not just the first, and starts the clip from the
    // beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Ends the main clip only; one-shots of this source play out.
    if (AudioModule* m = ModuleOf(*this)) m->StopVoice(voice_);
}

void AudioSource::OnDestroy() {
    if (AudioModule* m = ModuleOf(*this)) m->Release(voice_);
    voice_ = -1;
}

void AudioSource::Play() {
    AudioModule* m = ModuleOf(*this);
    AudioClip* c = clip.get();
    if (!m || !c) return;
    auto* v = m->voice(voice_);
    // The kept index may point at a slot that was since given to another source or to a one-shot,
    // this source's own included, so all of this is checked before the voice is used again.
    // Otherwise Play would cut off a stranger's sound.
    if (!v || !v->inUse || v->oneShot || v->owner.get() != this) {
        voice_ = m->Acquire();
        v = m->voice(voice_);
        if (!v) return;
        v->owner = this;
    }
    // Playing again restarts the clip on the same voice; only one-shots overlap.
    m->Place(*v, *this, 1);
    m->Start(voice_, c, loop);
}

void AudioSource::Stop() {
    AudioModule* m = ModuleOf(*this);
    if (!m) return;
    m->StopVoice(voice_);
    // One-shots of this source end too.
    for (int i = 0;; ++i) {
        // voice() gives nullptr past the end of the pool, which ends the loop. Release only marks
        // a slot free, so the indices do not shift.
        auto* v = m->voice(i);
        if (!v) break;
        if (v->inUse && v->oneShot && !v->atPoint && v->owner.get() == this) m->Release(i);
    }
}

void AudioSource::Pause() {
    if (AudioModule* m = ModuleOf(*this)) m->PauseVoice(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioModule* m = ModuleOf(*this)) m->PauseVoice(voice_, false);
}

bool AudioSource::isPlaying() const {
    AudioModule* m = ModuleOf(*this);
    if (!m) return false;
    auto* v = m->voice(voice_);
    return v && v->inUse && !v->oneShot && v->owner.get() == this && m->Playing(voice_);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    // The scale multiplies the source's own volume, and each call takes a voice of its own,
    // leaving the main clip alone.
    if (AudioModule* m = ModuleOf(*this)) m->PlayOneShot(this, c, volumeScale, false, {});
}

float AudioSource::time() const {
    AudioModule* m = ModuleOf(*this);
    return m ? m->Offset(voice_) : 0.0f;
}

float AudioSource::mixedGain() const {
    AudioModule* m = ModuleOf(*this);
    auto* v = m ? m->voice(voice_) : nullptr;
    // The gain before distance is counted, since OpenAL applies the rolloff itself.
    return v && v->inUse && !v->oneShot && v->owner.get() == this ? v->mixed : 0.0f;
}

WH_REGISTER_COMPONENT(AudioListener);
void AudioListener::Describe(ClassBuilder&) {}
AudioListener::AudioListener() = default;
AudioListener::~AudioListener() = default;

// ---- Audio --------------------------------------------------------------------------

void Audio::PlayClipAtPoint(Scene& scene, AudioClip* clip, Vec3 point, float volume) {
    if (AudioModule* m = scene.engine().module<AudioModule>())
        m->PlayOneShot(nullptr, clip, volume, true, point);
}

bool Audio::deviceOpen(const Engine& engine) {
    AudioModule* m = engine.module<AudioModule>();
    return m && m->open();
}

std::string Audio::deviceName(const Engine& engine) {
    AudioModule* m = engine.module<AudioModule>();
    return m ? m->deviceName() : std::string();
}

void Audio::SetVolume(Engine& engine, float v) {
    if (AudioModule* m = engine.module<AudioModule>()) {
        // Works on a copy of the current mix, so the other volumes and the mute stay as set.
        // SetMix clamps the value: 1.5 becomes 1.
        AudioMix mix = m->mix();
        mix.master = v;
        m->SetMix(mix);
    }
}

void Audio::SetMix(Engine& engine, const AudioMix& mix) {
    if (AudioModule* m = engine.module<AudioModule>()) m->SetMix(mix);
}

AudioMix Audio::mix(const Engine& engine) {
    AudioModule* m = engine.module<AudioModule>();
    return m ? m->mix() : AudioMix{};
}

float AudioMix::Gain(AudioBus bus) const {
    if (mute) return 0;
    // Any bus other than music and ambience counts as effects. A master of 0.5 and music at 0.5
    // give a gain of 0.25.
    const float group = bus == AudioBus::Music ? music : bus == AudioBus::Ambience ? ambience : effects;
    return master * group;
}

int Audio::activeVoices(const Engine& engine) {
    AudioModule* m = engine.module<AudioModule>();
    return m ? m->activeVoices() : 0;
}

}  // namespace wh
