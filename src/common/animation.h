// Named-clip animation: keyframe clips on an object's transform and its
// descendants (by relative path), and the Animation component that plays them
// by name with layers, cross-fades, queues, blend modes and clip events.
//
//   // content/anim/fox_run.json, or in code:
//   AnimationClip& run = AnimationClip::Create("run");
//   run.length = 1;  run.wrapMode = WrapMode::Loop;
//   run.AddPositionKey("Body/Head", 0, {0, 1, 0});
//   run.AddPositionKey("Body/Head", 0.5f, {0, 1.1f, 0});
//   run.AddEvent(0.5f, "Footstep");              // SendMessage on the object
//
//   auto* anim = fox->AddComponent<Animation>();
//   anim->AddClip(&run);
//   anim->CrossFade("run");                        // 0.3 s fade, same layer
//   if (AnimationState* s = anim->State("bite")) { s->layer = 2; s->speed = 1.5f; }
//
// Scene data: { "type": "Animation", "clip": "fox_idle",
//               "clips": ["fox_idle", "fox_run", "fox_bite"], "playAutomatically": true }
// A clip name is looked up among the clips built in code first, then loaded
// from content/anim/<name>.json (format in docs/animation.md).
//
// Semantics, in short:
// - A state per clip (named after the clip): time in seconds (grows without
//   bound for looping clips, so normalizedTime = time / length counts passes),
//   speed, layer, blend mode, weight, enabled.
// - Evaluation runs once per frame in the animation phase, after Update: the
//   enabled states advance by deltaTime * speed, wrap, then are sampled.
// - Layers: per animated channel (one property of one object), higher layers
//   take their weight first and lower layers get what remains; a layer whose
//   weights sum to 1 or more hides every lower layer on the channels it
//   animates. Within a layer the weights are normalised when above 1.
//   Additive states add their offset from the clip's first frame on top.
// - Once: at the end the state stops (enabled false, time back to 0) after
//   the end pose was sampled. Clamp: holds the last pose and keeps playing.
//   Loop and PingPong: repeat.
// - Events fire once per pass when the state's time crosses them (an event
//   at 0 fires when the state starts), on states with a weight above 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/handle.h"
#include "common/math.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

enum class WrapMode { Once, Loop, Clamp, PingPong };
enum class AnimationBlendMode { Blend, Additive };
enum class PlayMode { StopSameLayer, StopAll };
enum class QueueMode { CompleteOthers, PlayNow };

// One property of one object over time. Keys are kept sorted by time.
struct AnimationTrack {
    enum class Property { Position, Rotation, Scale };
    std::string path;  // relative to the animated object; "" = the object itself
    Property property = Property::Position;
    std::vector<float> times;
    std::vector<Vec3> vectors;    // position or scale keys
    std::vector<Quat> rotations;  // rotation keys

    int keyCount() const { return static_cast<int>(times.size()); }
    // Linear between keys (spherical for rotations), held before the first and
    // after the last key.
    Vec3 SampleVector(float t) const;
    Quat SampleRotation(float t) const;
};

// Calls the operation `function` (with `arg`) on the animated object's
// components through SendMessage when the clip's time passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string function;
    OpArg arg;
};

class AnimationClip : public Object {
  public:
    explicit AnimationClip(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    float length = 1;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time after AddEvent

    AnimationTrack& Track(std::string_view path, AnimationTrack::Property property);
    void AddPositionKey(std::string_view path, float time, Vec3 value);
    void AddRotationKey(std::string_view path, float time, Quat value);
    void AddEulerKey(std::string_view path, float time, Vec3 degrees) {
        AddRotationKey(path, time, Quat::Euler(degrees));
    }
    void AddScaleKey(std::string_view path, float time, Vec3 value);
    void AddEvent(float time, std::string function, OpArg arg = {});

    // Reads the JSON form of a clip; false with a message on bad data.
    bool FromJson(const Json& j, std::string* error);
    Json ToJson() const;

    // The process-wide clip library. Create makes (or replaces) a clip built
    // in code; Find returns a built clip, else loads content/anim/<name>.json
    // from `contentDir` (empty: the current engine's), once. A missing or bad
    // file gives one log line and nullptr.
    static AnimationClip& Create(const std::string& name);
    static AnimationClip* Find(const std::string& name, const std::string& contentDir = {});

  private:
    std::string name_;
};

// Scene data names a clip: "fox_run" (or null for none).
template <>
struct FieldTraits<Ref<AnimationClip>> {
    static const char* Name() { return "AnimationClip"; }
    static bool Read(const Json& j, Ref<AnimationClip>& v, LoadContext& ctx);
    static Json Write(const Ref<AnimationClip>& v);
};

class Animation;

// The playing state of one clip inside an Animation component.
class AnimationState {
  public:
    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.get(); }
    float length() const;

    float time = 0;  // seconds
    float speed = 1;
    int layer = 0;
    AnimationBlendMode blendMode = AnimationBlendMode::Blend;
    float weight = 0;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Once;

    // time / length; writing sets time = value * length.
    float normalizedTime() const;
    void SetNormalizedTime(float t);

  private:
    friend class Animation;
    friend class AnimationPlayer;
    std::string name_;
    Ref<AnimationClip> clip_;
    float fadeTarget_ = -1;  // < 0: no fade running
    float fadeRate_ = 0;     // weight per second
    bool stopAtZero_ = false;
    bool justStarted_ = false;
    float lastTime_ = 0;  // time at the last evaluation (events)
};

class Animation : public Component {
    WH_COMPONENT(Animation, Component)
  public:
    Animation();
    ~Animation() override;

    Ref<AnimationClip> clip;                // the default clip
    std::vector<Ref<AnimationClip>> clips;  // the clips the component holds
    bool playAutomatically = true;          // play the default clip when enabled

    // Adds a clip (a state named after it, or `name`); replaces a state of
    // the same name.
    AnimationState* AddClip(AnimationClip* c, const std::string& name = {});
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    AnimationClip* GetClip(const std::string& name) const;

    // Plays the default clip / the named state at full weight, stopping the
    // other states of its layer (or all). A state that is already playing
    // keeps its time; a stopped one starts at 0. False if there is no state.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the named state in over fadeLength seconds and the others of its
    // layer (or all) out, stopping them when their weight reaches 0. Calling
    // it again while the fade runs changes nothing.
    void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Starts the named state once every state has stopped (CompleteOthers;
    // a clip queued while it plays runs again after itself), or at once from
    // its beginning beside the others (PlayNow). Returns the state, or
    // nullptr without one.
    AnimationState* PlayQueued(const std::string& name, QueueMode queue = QueueMode::CompleteOthers,
                               PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    AnimationState* operator[](const std::string& name) { return State(name); }
    AnimationState* State(const std::string& name);
    const AnimationState* State(const std::string& name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Advances by dt and writes the pose (the animation phase calls it).
    void Step(float dt);
    // Writes the pose of the current states without advancing time.
    void Sample();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationPlayer;
    void EnsureStates();
    AnimationState* StateOrLoad(const std::string& name);
    void StopState(AnimationState& s);
    void StartState(AnimationState& s, bool rewind);

    std::vector<std::unique_ptr<AnimationState>> states_;
    struct Queued {
        std::string name;
        PlayMode mode;
    };
    std::vector<Queued> queue_;
    std::unique_ptr<class AnimationPlayer> player_;  // channel bindings and pose buffers
    bool statesBuilt_ = false;
};

}  // namespace wh

WH_ENUM_NAMES(wh::WrapMode, "Once", "Loop", "Clamp", "PingPong")
WH_ENUM_NAMES(wh::AnimationBlendMode, "Blend", "Additive")
