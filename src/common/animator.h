// The state-machine animator: a graph of states (each plays a clip at a
// speed, looping or not, with an optional tag) joined by transitions that
// fire on integer parameters and/or an exit time, with a cross-fade.
//
//   // content/anim/bird.controller.json (format in docs/animation.md)
//   auto* anim = bird->AddComponent<Animator>();
//   anim->controller = AnimatorController::Find("bird");
//   anim->SetInteger("AnimNum", 2);
//   AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
//   if (info.IsTag("Attack") && info.normalizedTime > 0.9f) anim->Play(info.name, 0, 0);
//
// Scene data: { "type": "Animator", "controller": "bird", "speed": 1, "applyRootMotion": false }
//
// Each frame, in the animation phase: the current state's time advances by
// deltaTime * animator speed * state speed; transitions are checked (any-state
// transitions first, then the current state's, in file order; a transition
// fires when all its conditions hold and, if it has one, the exit time has
// been reached; no new transition starts while one is fading); the pose is
// written to the object's transform and descendants. The root track (path "")
// moves the object itself: with applyRootMotion off its keys are written as
// the local pose; with it on, the change of the root track since the last
// frame is applied to the object (deltaPosition/deltaRotation in the object's
// own axes). Then OnAnimatorMove is called on every enabled component of the
// object, every frame the animator ran, whether root motion is on or not.
// During a transition the current state is still the source state; the
// destination becomes current when the fade ends.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/animation.h"
#include "common/handle.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

enum class AnimatorConditionMode { Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::Equals;
    int threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    float duration = 0.1f;             // fade seconds
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorStateDef {
    std::string name;
    std::string tag;
    Ref<AnimationClip> clip;  // none: an empty state that holds the pose
    float speed = 1;
    bool loop = true;
};

class AnimatorController : public Object {
  public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::pair<std::string, int>> parameters;  // name, default value
    std::string defaultState;                             // empty: the first state

    int FindState(const std::string& name) const;
    bool FromJson(const Json& j, const std::string& contentDir, std::string* error);

    // The process-wide library: graphs built in code first, else
    // content/anim/<name>.controller.json (loaded once; a missing or bad file
    // gives one log line and nullptr).
    static AnimatorController& Create(const std::string& name);
    static AnimatorController* Find(const std::string& name, const std::string& contentDir = {});

  private:
    std::string name_;
};

template <>
struct FieldTraits<Ref<AnimatorController>> {
    static const char* Name() { return "AnimatorController"; }
    static bool Read(const Json& j, Ref<AnimatorController>& v, LoadContext& ctx);
    static Json Write(const Ref<AnimatorController>& v);
};

struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float normalizedTime = 0;  // passes of the clip; grows past 1
    float length = 0;          // seconds of the clip at speed 1
    float speed = 1;
    bool IsTag(const std::string& t) const { return !t.empty() && tag == t; }
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
    WH_COMPONENT(Animator, Component)
  public:
    Animator();
    ~Animator() override;

    Ref<AnimatorController> controller;
    float speed = 1;
    bool applyRootMotion = false;

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Layer 0 is the only layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Jumps to `state` (ending any transition). normalizedTime < 0 keeps the
    // state's time when it is already current and starts others at 0.
    void Play(const std::string& state, int layer = 0, float normalizedTime = -1);
    // Fades to `state` over `duration` seconds.
    void CrossFade(const std::string& state, float duration, int layer = 0);

    // What the root track moved this frame (applyRootMotion on).
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }

    // Advances by dt, writes the pose and calls OnAnimatorMove (the
    // animation phase calls it).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Bind();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(int to, float duration);

    const AnimatorController* bound_ = nullptr;
    std::unordered_map<std::string, int> params_;
    int current_ = -1;
    float currentTime_ = 0;  // seconds of the current state's clip (scaled by its speed)
    int next_ = -1;          // >= 0 while a transition runs
    float nextTime_ = 0;
    float fade_ = 0, fadeElapsed_ = 0;
    bool hasRootSample_ = false;
    Vec3 lastRootPos_;
    Quat lastRootRot_;
    Vec3 deltaPosition_;
    Quat deltaRotation_;
    std::vector<std::string> warnedParams_;
    std::unique_ptr<class AnimationPlayer> player_;
};

}  // namespace wh

WH_ENUM_NAMES(wh::AnimatorConditionMode, "Equals", "NotEqual", "Greater", "Less")
