// The Animation component: states by name, play / cross-fade / queue / stop,
// and the per-frame step (advance, wrap, fade, events, layered blend).
#include "common/animation.h"

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "common/scene.h"
#include "engine/anim/anim_world.h"
#include "engine/anim/animation_player.h"

namespace wh {

// Keeps one state per clip name and plays them by changing each state's enabled flag, clock and
// weight. Play, CrossFade and PlayQueued only set these up; Step then moves clocks and fades, has
// Sample pose the object, stops what has ended, starts queued clips and sends the clip events, in
// that order. Sample hands the enabled states to the AnimationPlayer layer by layer. States are
// built from the clip fields on first use, so lookups work before Awake.
WH_REGISTER_COMPONENT(Animation);

void Animation::Describe(ClassBuilder& d) {
    d.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically);
}

float AnimationState::length() const {
    AnimationClip* c = clip_.get();
    return c ? c->length : 0.0f;
}

float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0 ? time / len : 0.0f;
}

// Only the clock is written; lastTime_ stays behind, which is how Step notices a change from
// outside. In a clip of 2 seconds, 0.25 sets the time to 0.5.
void AnimationState::SetNormalizedTime(float t) {
    time = t * length();
}

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::EnsureStates() {
    if (statesBuilt_) return;
    // Set before the loop because State calls EnsureStates again and would otherwise recurse
    // without end.
    statesBuilt_ = true;
    for (const Ref<AnimationClip>& c : clips)
        if (c && !State(c->name())) AddClip(c.get());
    if (clip && !State(clip->name())) AddClip(clip.get());
}

AnimationState* Animation::AddClip(AnimationClip* c, const std::string& name) {
    if (!c) return nullptr;
    // Also stops a later EnsureStates from filling in the clip fields; StateOrLoad still adds
    // those by name when they are asked for.
    statesBuilt_ = true;
    const std::string& n = name.empty() ? c->name() : name;
    for (auto& s : states_)
        if (s->name_ == n) {
            // The state object is reused, so pointers to it stay valid and its clock, weight and
            // enabled flag carry over to the new clip.
            s->clip_ = c;
            s->wrapMode = c->wrapMode;
            return s.get();
        }
    auto s = std::make_unique<AnimationState>();
    s->name_ = n;
    s->clip_ = c;
    s->wrapMode = c->wrapMode;
    // States are held by unique_ptr, so the pointers handed out survive growth of the vector.
    states_.push_back(std::move(s));
    return states_.back().get();
}

void Animation::RemoveClip(const std::string& name) {
    // This destroys the state, so a pointer obtained earlier from State or AddClip must not be
    // used afterwards.
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
    std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
}

AnimationClip* Animation::GetClip(const std::string& name) const {
    const AnimationState* s = State(name);
    return s ? s->clip() : nullptr;
}

AnimationState* Animation::State(const std::string& name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::State(const std::string& name) const {
    // The const lookup shares the other one because it may have to build the states first.
    return const_cast<Animation*>(this)->State(name);
}

AnimationState* Animation::StateOrLoad(const std::string& name) {
    if (AnimationState* s = State(name)) return s;
    // A clip put into the fields after the states were built.
    for (const Ref<AnimationClip>& c : clips)
        if (c && c->name() == name) return AddClip(c.get());
    if (clip && clip->name() == name) return AddClip(clip.get());
    return nullptr;
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    // -1 means no fade is running; targets from 0 up are live.
    s.fadeTarget_ = -1;
    s.stopAtZero_ = false;
    s.justStarted_ = false;
    s.lastTime_ = 0;
}

// A state that is already enabled keeps its clock unless rewind is set. A fresh start raises
// justStarted_, so that Step also fires events placed at time 0.
void Animation::StartState(AnimationState& s, bool rewind) {
    if (rewind || !s.enabled) {
        s.time = 0;
        s.lastTime_ = 0;
        s.justStarted_ = true;
    }
    s.enabled = true;
}

bool Animation::Play(PlayMode mode) {
    AnimationClip* c = clip.get();
    return c ? Play(c->name(), mode) : false;
}

bool Animation::Play(const std::string& name, PlayMode mode) {
    AnimationState* s = StateOrLoad(name);
    if (!s) return false;
    for (auto& o : states_)
        if (o.get() != s && o->enabled && (mode == PlayMode::StopAll || o->layer == s->layer)) StopState(*o);
    StartState(*s, false);
    s->weight = 1;
    s->fadeTarget_ = -1;
    s->stopAtZero_ = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
    AnimationState* s = StateOrLoad(name);
    if (!s) return;
    if (fadeLength <= 0) {
        Play(name, mode);
        return;
    }
    // The rate is weight per second for a full 0 to 1 fade. With a fadeLength of 0.5 it is 2, so a
    // step of 0.1 seconds moves the weight by 0.2, and a state already at 0.5 arrives in half the
    // time.
    const float rate = 1.0f / fadeLength;
    if (!s->enabled) {
        StartState(*s, true);
        s->weight = 0;
    }
    // Takes back a fade-out in progress; otherwise the state could still be stopped on reaching
    // zero.
    s->stopAtZero_ = false;
    if (s->weight < 1) {
        s->fadeTarget_ = 1;
        s->fadeRate_ = rate;
    } else {
        s->fadeTarget_ = -1;
    }
    for (auto& o : states_) {
        if (o.get() == s || !o->enabled) continue;
        if (mode != PlayMode::StopAll && o->layer != s->layer) continue;
        if (o->weight <= 0) {
            StopState(*o);
            continue;
        }
        // Keeping the first rate lets CrossFade be called every frame without altering the
        // fade-outs under way.
        if (o->fadeTarget_ == 0 && o->stopAtZero_) continue;  // already fading out
        o->fadeTarget_ = 0;
        o->fadeRate_ = rate;
        o->stopAtZero_ = true;
    }
}

AnimationState* Animation::PlayQueued(const std::string& name, QueueMode queue, PlayMode mode) {
    AnimationState* s = StateOrLoad(name);
    if (!s) return nullptr;
    if (queue == QueueMode::PlayNow) {
        StartState(*s, true);
        s->weight = 1;
        s->fadeTarget_ = -1;
        s->stopAtZero_ = false;
        return s;
    }
    // A queued copy of a clip that is playing now plays again after it.
    if (!isPlaying() && queue_.empty()) {
        Play(name, mode);
        return s;
    }
    // Reached when any layer is playing or other clips wait, so queued clips keep their order. The
    // state returned has not been started by this call.
    queue_.push_back({name, mode});
    return s;
}

void Animation::Stop() {
    for (auto& s : states_) StopState(*s);
    queue_.clear();
}

void Animation::Stop(const std::string& name) {
    // Unlike the full Stop, this leaves the queue alone, so a waiting clip can start in the next
    // Step.
    if (AnimationState* s = State(name)) StopState(*s);
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = State(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

void Animation::Awake() {
    EnsureStates();
}

void Animation::OnEnable() {
    AnimWorld::Add(SceneRuntime::Service<AnimWorld>(scene()).animations, this);
    // States keep their clocks while the component is disabled, so one that was playing resumes
    // instead of being restarted here.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnDisable() {
    if (AnimWorld* w = SceneRuntime::FindService<AnimWorld>(scene())) AnimWorld::Remove(w->animations, this);
}

namespace {

// Adds to `out` the events of `clip` whose time lies in (from, to] of the
// state's clock (or [from, to] for a state that has just started), once per
// pass of a repeating clip.
void CollectEvents(const AnimationClip& clip, WrapMode mode, float from, float to, bool inclusive,
                   std::vector<const AnimationEvent*>& out) {
    // A clock that runs backwards collects no events.
    if (clip.events.empty() || to < from) return;
    const float len = clip.length;
    const bool repeats = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && len > 0;
    if (!repeats) {
        // For a clip of length 1, a step from 0.9 to 1.2 fires an event at 1.0; the next step
        // starts at 1.2, beyond the cap, and fires nothing.
        to = std::min(to, len);
        for (const AnimationEvent& e : clip.events)
            if ((e.time > from || (inclusive && e.time == from)) && e.time <= to) out.push_back(&e);
        return;
    }
    const float period = mode == WrapMode::PingPong ? 2 * len : len;
    constexpr int kMaxPasses = 8;  // a huge step fires each event a few times, not thousands
    for (const AnimationEvent& e : clip.events) {
        if (e.time > len) continue;
        // Finds the last occurrence at or before from, then walks forward. With length 1, an event
        // at 0.25 and a step from 0.9 to 2.3, k is 0: 0.25 is skipped, 1.25 and 2.25 fire, and
        // 3.25 ends the loop.
        float k = std::floor((from - e.time) / period);
        float at = e.time + k * period;
        for (int n = 0; n < kMaxPasses + 2 && at <= to; ++n, at += period) {
            if (at < from || (at == from && !inclusive)) continue;
            out.push_back(&e);
        }
    }
}

}  // namespace

void Animation::Step(float dt) {
    EnsureStates();
    if (!player_) player_ = std::make_unique<AnimationPlayer>(gameObject());

    std::vector<const AnimationEvent*> events;
    std::vector<AnimationState*> ended;
    // Advance clocks and fades.
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        AnimationClip* c = s.clip();
        if (!c) {
            StopState(s);
            continue;
        }
        bool inclusive = s.justStarted_;
        float from = s.time;
        // A clock set back to 0 by a caller counts as a new start, so events at time 0 fire again.
        if (!inclusive && s.time != s.lastTime_) inclusive = s.time == 0;  // written from outside
        s.time += dt * s.speed;
        if (s.fadeTarget_ >= 0) {
            float step = s.fadeRate_ * dt;
            // Within one step of the target the weight snaps to it, so a fade cannot overshoot or
            // swing around its end.
            if (std::fabs(s.fadeTarget_ - s.weight) <= step) {
                s.weight = s.fadeTarget_;
                s.fadeTarget_ = -1;
            } else {
                s.weight += s.fadeTarget_ > s.weight ? step : -step;
            }
        }
        // The weight is tested after the fade has moved it, so a state that has just faded to zero
        // sends no events.
        if (s.weight > 0) CollectEvents(*c, s.wrapMode, from, s.time, inclusive, events);
        s.justStarted_ = false;
        // Ended states are only noted here and stopped after Sample, so the step that crosses the
        // end still contributes its pose.
        if (s.wrapMode == WrapMode::Once && s.speed >= 0 && s.time >= c->length) ended.push_back(&s);
        if (s.wrapMode == WrapMode::Once && s.speed < 0 && s.time <= 0 && from > 0) ended.push_back(&s);
    }

    Sample();

    for (AnimationState* s : ended) StopState(*s);
    for (auto& sp : states_)
        if (sp->enabled && sp->stopAtZero_ && sp->weight <= 0) StopState(*sp);
    for (auto& sp : states_) sp->lastTime_ = sp->time;

    // Queued clips start once everything else has stopped.
    while (!queue_.empty()) {
        if (isPlaying()) break;
        Queued q = queue_.front();
        queue_.erase(queue_.begin());
        // Play enables the state, which ends the loop at the next check. A name whose state is
        // gone is dropped and the next entry tried.
        if (State(q.name)) Play(q.name, q.mode);
    }

    // Events last: they may play, stop or remove anything.
    if (!events.empty()) {
        // The collected pointers lead into the clips, which a handler may release, so the events
        // are copied before the first message goes out. The Ref to the object ends the sending
        // once a handler has destroyed it.
        std::vector<AnimationEvent> copy;
        copy.reserve(events.size());
        for (const AnimationEvent* e : events) copy.push_back(*e);
        Ref<SceneObject> self = gameObject();
        for (const AnimationEvent& e : copy) {
            if (!self) break;
            SendMessage(self.get(), e.function, e.arg);
        }
    }
}

void Animation::Sample() {
    EnsureStates();
    if (!player_) player_ = std::make_unique<AnimationPlayer>(gameObject());
    AnimationPlayer& p = *player_;

    // Enabled states by layer, highest first.
    AnimationState* stack[64];
    // The heap is used only above 64 enabled states; up to that the order array needs no
    // allocation.
    std::vector<AnimationState*> heap;
    AnimationState** order = stack;
    int n = 0;
    for (auto& s : states_)
        if (s->enabled && s->clip()) ++n;
    // With nothing enabled the player is not called at all.
    if (n == 0) return;
    if (n > 64) {
        heap.resize(n);
        order = heap.data();
    }
    n = 0;
    for (auto& s : states_)
        if (s->enabled && s->clip()) order[n++] = s.get();
    // The stable sort keeps states of one layer in the order they were added.
    std::stable_sort(order, order + n,
                     [](AnimationState* a, AnimationState* b) { return a->layer > b->layer; });

    p.Begin();
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && order[j]->layer == order[i]->layer) ++j;
        p.BeginLayer();
        // The layer's weights are all announced before the first Accumulate, hence two passes over
        // the same states.
        for (int k = i; k < j; ++k)
            if (order[k]->blendMode == AnimationBlendMode::Blend)
                p.AddLayerWeight(order[k]->clip(), order[k]->weight);
        // The state's own clock runs on past the clip length and is wrapped only for sampling;
        // CollectEvents relies on the unwrapped value to tell passes apart.
        for (int k = i; k < j; ++k) {
            AnimationState& s = *order[k];
            if (s.blendMode == AnimationBlendMode::Blend)
                p.Accumulate(s.clip(), WrapTime(s.time, s.clip()->length, s.wrapMode), s.weight);
        }
        p.EndLayer();
        i = j;
    }
    // Additive states wait until every layer has been blended, and are then added from the highest
    // layer down.
    for (int k = 0; k < n; ++k) {
        AnimationState& s = *order[k];
        if (s.blendMode == AnimationBlendMode::Additive)
            p.Additive(s.clip(), WrapTime(s.time, s.clip()->length, s.wrapMode), s.weight);
    }
    p.Apply();
}

}  // namespace wh
