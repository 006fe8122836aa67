// AnimatorController (graphs from content/anim/<name>.controller.json) and
// the Animator component that runs one: parameters, transitions, cross-fades,
// pose sampling, root motion and the OnAnimatorMove callback.
#include "common/animator.h"

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "engine/anim/anim_world.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/json_asset_library.h"

namespace wh {

namespace {

// One library for the process, built on the first call, so graphs made by Create() and those found
// by name come from the same place.
JsonAssetLibrary<AnimatorController>& Graphs() {
    static JsonAssetLibrary<AnimatorController> lib("animator graph", ".controller.json");
    return lib;
}

// Turns the index of the name into the enum value, so the name table must follow the order of
// AnimatorConditionMode. On failure m is left unchanged.
bool ParseMode(const Json& j, AnimatorConditionMode& m) {
    if (!j.is_string()) return false;
    const auto& names = EnumNames<AnimatorConditionMode>::Get();
    auto it = std::find(names.begin(), names.end(), j.get<std::string>());
    if (it == names.end()) return false;
    m = static_cast<AnimatorConditionMode>(it - names.begin());
    return true;
}

bool IsAnyState(const std::string& s) {
    return s.empty() || s == "AnyState" || s == "Any State";
}

}  // namespace

// Returns -1 for an unknown name. The search is linear and stops at the first match; the result
// indexes `states` and holds as long as that list is not reordered.
int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The reading order matters: conditions are checked against the parameters and transition ends
// against the states, so both must be complete before transitions are read. Like the clip reader,
// it clears the old lists early and stops at the first error.
bool AnimatorController::FromJson(const Json& j, const std::string& contentDir, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!j.is_object()) return fail("a graph is a JSON object");
    states.clear();
    transitions.clear();
    parameters.clear();
    if (j.contains("parameters")) {
        const Json& p = j["parameters"];
        if (!p.is_object()) return fail("parameters: expected {\"Name\": default int, ...}");
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_number_integer())
                return fail("parameters." + it.key() + ": expected a whole number");
            parameters.emplace_back(it.key(), it.value().get<int>());
        }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return fail("states: expected a non-empty list");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const Json& s = j["states"][i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return fail(where + ": expected {\"name\", \"clip\", \"speed\", \"loop\", \"tag\"}");
        AnimatorStateDef d;
        d.name = s["name"].get<std::string>();
        // `states` holds only the entries read so far, so this catches a repeated name. Names must
        // be unique because transitions and Play() address states by name.
        if (FindState(d.name) >= 0) return fail(where + ": a second state named " + d.name);
        d.tag = s.value("tag", std::string());
        if (s.contains("speed") && !s["speed"].is_number()) return fail(where + ".speed: expected a number");
        d.speed = s.value("speed", 1.0f);
        if (s.contains("loop") && !s["loop"].is_boolean())
            return fail(where + ".loop: expected true or false");
        d.loop = s.value("loop", true);
        if (s.contains("clip") && s["clip"].is_string()) {
            // Resolves the clip while the graph loads, so a missing clip fails the whole graph
            // here instead of leaving a state without animation. A state that names no clip is
            // allowed and has length 0.
            d.clip = AnimationClip::Find(s["clip"].get<std::string>(), contentDir);
            if (!d.clip) return fail(where + ".clip: no clip named " + s["clip"].get<std::string>());
        }
        states.push_back(std::move(d));
    }
    // Without an explicit default the first listed state is used; the check above has made sure
    // there is one.
    defaultState = j.value("defaultState", states.front().name);
    if (FindState(defaultState) < 0) return fail("defaultState: no state named " + defaultState);
    auto knownParam = [&](const std::string& n) {
        for (auto& p : parameters)
            if (p.first == n) return true;
        return false;
    };
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return fail("transitions: expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const Json& t = j["transitions"][i];
            std::string where = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
                return fail(where +
                            ": expected {\"from\", \"to\", \"conditions\", \"exitTime\", \"duration\"}");
            AnimatorTransition tr;
            tr.from = t.value("from", std::string());
            // The accepted spellings of "any state" all become an empty string, so Step() only has
            // to test from.empty().
            if (IsAnyState(tr.from)) tr.from.clear();
            tr.to = t["to"].get<std::string>();
            if (!tr.from.empty() && FindState(tr.from) < 0)
                return fail(where + ".from: no state named " + tr.from);
            if (FindState(tr.to) < 0) return fail(where + ".to: no state named " + tr.to);
            if (t.contains("exitTime")) {
                if (!t["exitTime"].is_number()) return fail(where + ".exitTime: expected a number");
                tr.hasExitTime = true;
                tr.exitTime = t["exitTime"].get<float>();
            }
            if (t.contains("duration") && !t["duration"].is_number())
                return fail(where + ".duration: expected seconds");
            // A missing duration means a fade of 0.1 seconds. A negative one becomes 0, which
            // StartTransition() treats as an immediate cut.
            tr.duration = std::max(0.0f, t.value("duration", 0.1f));
            tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) return fail(where + ".conditions: expected a list");
                for (const Json& c : t["conditions"]) {
                    AnimatorCondition cond;
                    // ["State", "Equals", 2] or {"parameter", "mode", "threshold"}
                    bool ok = false;
                    if (c.is_array() && c.size() == 3 && c[0].is_string() && c[2].is_number_integer()) {
                        cond.parameter = c[0].get<std::string>();
                        cond.threshold = c[2].get<int>();
                        ok = ParseMode(c[1], cond.mode);
                    } else if (c.is_object() && c.contains("parameter") && c["parameter"].is_string() &&
                               c.contains("threshold") && c["threshold"].is_number_integer() &&
                               c.contains("mode")) {
                        cond.parameter = c["parameter"].get<std::string>();
                        cond.threshold = c["threshold"].get<int>();
                        ok = ParseMode(c["mode"], cond.mode);
                    }
                    if (!ok)
                        return fail(
                            where +
                            ".conditions: expected [\"Param\", \"Equals|NotEqual|Greater|Less\", int]");
                    // GetInteger() returns 0 for unknown names, so a misspelt parameter would
                    // otherwise be compared as 0 without any sign of the mistake.
                    if (!knownParam(cond.parameter))
                        return fail(where + ".conditions: no parameter named " + cond.parameter);
                    tr.conditions.push_back(std::move(cond));
                }
            }
            // With neither, ConditionsHold() would be true on every step and the transition would
            // fire as soon as its source state was entered.
            if (tr.conditions.empty() && !tr.hasExitTime)
                return fail(where + ": a transition needs conditions or an exit time");
            transitions.push_back(std::move(tr));
        }
    }
    return true;
}

AnimatorController& AnimatorController::Create(const std::string& name) {
    return Graphs().Create(name);
}

// The directory is passed on to FromJson(), which needs it to load the clips named by the states.
AnimatorController* AnimatorController::Find(const std::string& name, const std::string& contentDir) {
    return Graphs().Find(name, contentDir,
                         [](AnimatorController& g, const Json& j, const std::string& dir,
                            std::string* error) { return g.FromJson(j, dir, error); });
}

bool FieldTraits<Ref<AnimatorController>>::Read(const Json& j, Ref<AnimatorController>& v, LoadContext& ctx) {
    return ReadAssetRef(j, v, ctx, "graph");
}

Json FieldTraits<Ref<AnimatorController>>::Write(const Ref<AnimatorController>& v) {
    return WriteAssetRef(v);
}

// ---- Animator ---------------------------------------------------------------

WH_REGISTER_COMPONENT(Animator);

void Animator::Describe(ClassBuilder& d) {
    d.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion);
}

// The constructor and destructor are defined here, where animation_player.h is included, because
// destroying the player held in player_ needs the complete type.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Awake() {
    Bind();
}

void Animator::OnEnable() {
    AnimWorld::Add(SceneRuntime::Service<AnimWorld>(scene()).animators, this);
}

void Animator::OnDisable() {
    // FindService() may return null, so disabling works even when the scene has no AnimWorld.
    if (AnimWorld* w = SceneRuntime::FindService<AnimWorld>(scene())) AnimWorld::Remove(w->animators, this);
}

// Brings the state machine in line with the `controller` field. The methods that use the graph's
// states call it first, so assigning another controller takes effect at the next such call. If
// nothing changed it returns at once; otherwise playback restarts in the default state and any
// fade is dropped.
void Animator::Bind() {
    const AnimatorController* c = controller.get();
    if (c == bound_) return;
    bound_ = c;
    next_ = -1;
    current_ = -1;
    currentTime_ = 0;
    hasRootSample_ = false;
    if (!c) return;
    // Values set before the graph was bound are kept.
    for (const auto& p : c->parameters)
        if (!params_.count(p.first)) params_[p.first] = p.second;
    current_ = c->FindState(c->defaultState);
    // If the default name matches no state, the first one is used. With no states current_ stays
    // -1, which Step() and the state query check for.
    if (current_ < 0 && !c->states.empty()) current_ = 0;
}

// With a graph its declared list decides, even if params_ still has other names from an earlier
// graph. Without one, any value set so far counts.
bool Animator::HasParameter(const std::string& name) const {
    const AnimatorController* c = controller.get();
    if (!c) return params_.count(name) > 0;
    for (const auto& p : c->parameters)
        if (p.first == name) return true;
    return false;
}

// Without a controller each value is stored, ready for the graph bound later. With one, an
// undeclared name is dropped and logged once per name on this Animator, so a call made every frame
// does not flood the log.
void Animator::SetInteger(const std::string& name, int value) {
    if (controller && !HasParameter(name)) {
        if (std::find(warnedParams_.begin(), warnedParams_.end(), name) == warnedParams_.end()) {
            warnedParams_.push_back(name);
            Log::Warn(Str("Animator on ", object().Path(), ": graph \"", controller->name(),
                          "\" has no parameter \"", name, "\""));
        }
        return;
    }
    params_[name] = value;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : it->second;
}

// Zero stands for a state without a clip, so callers must test the length before dividing by it.
static float StateLength(const AnimatorStateDef& s) {
    AnimationClip* c = s.clip.get();
    return c ? c->length : 0.0f;
}

// During a fade this still describes the state being left, as current_ changes only when the fade
// ends. The const_cast is there because Bind() may have to reset playback first.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    const_cast<Animator*>(this)->Bind();
    AnimatorStateInfo info;
    if (!bound_ || current_ < 0) return info;
    const AnimatorStateDef& s = bound_->states[current_];
    info.name = s.name;
    info.tag = s.tag;
    info.length = StateLength(s);
    // The clock is not wrapped, so the whole part counts finished passes: 5 seconds into a looping
    // 2-second clip gives 2.5.
    info.normalizedTime = info.length > 0 ? currentTime_ / info.length : 0;
    info.speed = s.speed;
    return info;
}

bool Animator::IsInTransition(int) const {
    return next_ >= 0;
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
    Bind();
    if (!bound_) return;
    int idx = bound_->FindState(state);
    if (idx < 0) {
        Log::Warn(Str("Animator on ", object().Path(), ": no state \"", state, "\""));
        return;
    }
    next_ = -1;
    if (normalizedTime >= 0)
        currentTime_ = normalizedTime * StateLength(bound_->states[idx]);
    else if (idx != current_)
        currentTime_ = 0;
    if (idx != current_) hasRootSample_ = false;
    current_ = idx;
}

void Animator::CrossFade(const std::string& state, float duration, int) {
    Bind();
    if (!bound_) return;
    int idx = bound_->FindState(state);
    if (idx < 0) return;
    StartTransition(idx, duration);
}

// Starts a fade, or cuts straight to the state if there is no duration or nothing to fade from. In
// a fade, current_ keeps playing and the target runs on its own clock from 0. A call during a fade
// replaces the target and begins its weight at 0 again.
void Animator::StartTransition(int to, float duration) {
    if (duration <= 0 || current_ < 0) {
        current_ = to;
        currentTime_ = 0;
        next_ = -1;
        // The root pose of the old state is no basis for a delta in the new one, so the next
        // sample only sets a reference.
        hasRootSample_ = false;
        return;
    }
    next_ = to;
    nextTime_ = 0;
    fade_ = duration;
    fadeElapsed_ = 0;
}

// Conditions are joined by "and". An empty list passes, leaving the decision to the exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        int v = GetInteger(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    if (t.hasExitTime) {
        float len = current_ >= 0 ? StateLength(bound_->states[current_]) : 0;
        // Uses the unwrapped clock, so an exitTime of 1.5 waits until halfway through the second
        // pass of a loop. A state of zero length counts as finished at 1, so exit times up to 1
        // pass immediately.
        float nt = len > 0 ? currentTime_ / len : 1;
        if (nt < t.exitTime) return false;
    }
    return true;
}

// One step runs in a fixed order: advance the clocks, finish a fade, pick a transition, evaluate
// the pose, apply root motion, call the components. Transitions therefore see the new times, and
// OnAnimatorMove() sees the finished pose and deltas.
void Animator::Step(float dt) {
    Bind();
    if (!bound_ || current_ < 0) return;
    const AnimatorController& g = *bound_;
    const float d = dt * speed;
    float prevSample = 0;
    {
        const AnimatorStateDef& s = g.states[current_];
        // Taken before the clock advances, so the root motion code can tell whether the loop
        // started over during this step.
        prevSample = WrapTime(currentTime_, StateLength(s), s.loop ? WrapMode::Loop : WrapMode::Clamp);
        currentTime_ += d * s.speed;
    }
    if (next_ >= 0) {
        nextTime_ += d * g.states[next_].speed;
        fadeElapsed_ += d;
        // The target becomes the current state and keeps its clock, so its animation continues
        // without a jump.
        if (fadeElapsed_ >= fade_) {
            current_ = next_;
            currentTime_ = nextTime_;
            next_ = -1;
            hasRootSample_ = false;
        }
    }
    // No transition is considered while a fade runs, but one may fire in the very step that ends a
    // fade. At most one fires per step, and list order decides between several that hold.
    if (next_ < 0) {
        const AnimatorTransition* fire = nullptr;
        for (const AnimatorTransition& t : g.transitions)  // any-state transitions first
            if (t.from.empty() && ConditionsHold(t)) {
                int to = g.FindState(t.to);
                // Without this test an any-state transition whose condition stays true would
                // restart its own target again and again. A rejected one does not end the search.
                if (to != current_ || t.canTransitionToSelf) {
                    fire = &t;
                    break;
                }
            }
        if (!fire)
            for (const AnimatorTransition& t : g.transitions)
                if (!t.from.empty() && t.from == g.states[current_].name && ConditionsHold(t)) {
                    fire = &t;
                    break;
                }
        if (fire) StartTransition(g.FindState(fire->to), fire->duration);
    }

    // Pose.
    if (!player_) player_ = std::make_unique<AnimationPlayer>(gameObject());
    AnimationPlayer& p = *player_;
    auto sampleTime = [&](int idx, float t) {
        const AnimatorStateDef& s = g.states[idx];
        return WrapTime(t, StateLength(s), s.loop ? WrapMode::Loop : WrapMode::Clamp);
    };
    const AnimationClip* cur = g.states[current_].clip.get();
    const AnimationClip* nxt = next_ >= 0 ? g.states[next_].clip.get() : nullptr;
    // With fade_ = 0.2 and 0.05 elapsed, w is 0.25 and the old state keeps 0.75. In the step that
    // starts a fade w is 0, so the new clip adds nothing yet.
    float w = next_ >= 0 && fade_ > 0 ? mathf::Clamp01(fadeElapsed_ / fade_) : 0;
    p.Begin();
    p.BeginLayer();
    // Both weights go in before either sample. A property that only one of the clips animates gets
    // only that clip's weight, and the rest pose fills the remainder.
    p.AddLayerWeight(cur, 1 - w);
    if (nxt) p.AddLayerWeight(nxt, w);
    p.Accumulate(cur, sampleTime(current_, currentTime_), 1 - w);
    if (nxt) p.Accumulate(nxt, sampleTime(next_, nextTime_), w);
    p.EndLayer();
    // With root motion on, the root's position and rotation are held back here and added below as
    // changes, so the object travels instead of being set to the clip's own coordinates.
    p.Apply(applyRootMotion);

    // Reset each step, so no old movement remains when root motion is off or no delta can be
    // formed.
    deltaPosition_ = Vec3::Zero();
    deltaRotation_ = Quat::Identity();
    if (applyRootMotion) {
        Vec3 rp;
        Quat rr;
        if (p.RootPose(&rp, &rr)) {
            float nowSample = sampleTime(current_, currentTime_);
            // At the loop point the root jumps back to its start: going from 1.9 to 0.1 would look
            // like a move of -1.8. That step is left out and only stores a new reference.
            bool wrapped = nowSample < prevSample;  // a looping clip began a new pass
            if (hasRootSample_ && !wrapped) {
                SceneObject& o = object();
                // Must come before the rotation is updated, as the clip's movement is turned by
                // the direction the object faced at the start of the step.
                deltaPosition_ = o.localRotation() * (rp - lastRootPos_);
                deltaRotation_ = rr * Quat::Inverse(lastRootRot_);
                o.SetLocalPosition(o.localPosition() + deltaPosition_);
                // Normalizing keeps rounding errors from building up over many small rotations.
                o.SetLocalRotation((o.localRotation() * deltaRotation_).Normalized());
            }
            lastRootPos_ = rp;
            lastRootRot_ = rr;
            hasRootSample_ = true;
        }
    }

    // The machine has moved the object: tell its components.
    std::vector<Ref<Component>> comps;
    // Callbacks may add or remove components, which would disturb a loop over the live list. The
    // copy holds Refs, and each is tested for null and for being enabled right before its call,
    // since an earlier callback may have changed that.
    for (const auto& c : object().components()) comps.emplace_back(c.get());
    for (const Ref<Component>& c : comps)
        if (Component* x = c.get(); x && x->isActiveAndEnabled()) x->OnAnimatorMove();
}

}  // namespace wh
