// Pose evaluation shared by the named-clip Animation and the Animator.
#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>

namespace wh {

using Prop = AnimationTrack::Property;

// Maps a running clock into the range 0 to length. For length 2, Loop turns 5 into 1 and -0.5 into
// 1.5. PingPong turns 3 into 1, since the second half of its 4-second cycle runs backwards. Under
// Loop a time equal to the length is already 0 again, while Clamp stays on the end.
float WrapTime(float time, float length, WrapMode mode) {
    // Also keeps fmod from a zero divisor, which would give NaN.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t > length ? 2 * length - t : t;
        }
        case WrapMode::Once:
        case WrapMode::Clamp:
        default:
            return mathf::Clamp(time, 0.0f, length);
    }
}

// Looks up the target and records its current local value as the rest pose, which Apply() uses for
// whatever weight the clips leave open. Without a target the rest values stay as they were and
// Apply() skips the channel.
void AnimationPlayer::Resolve(Channel& c) {
    SceneObject* o = c.path.empty() ? root_ : root_->Find(c.path);
    c.target = o;
    if (!o) return;
    switch (c.property) {
        case Prop::Position:
            c.restV = o->localPosition();
            break;
        case Prop::Scale:
            c.restV = o->localScale();
            break;
        case Prop::Rotation:
            c.restQ = o->localRotation();
            break;
    }
}

// Clips that animate the same property of the same path get the same channel, which is what lets
// their samples blend. Channels are handed out as indices because push_back can move the vector.
int AnimationPlayer::ChannelFor(const std::string& path, Prop p) {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].property == p && channels_[i].path == path) return static_cast<int>(i);
    Channel c{};
    c.property = p;
    c.path = path;
    c.isRoot = path.empty();
    c.restQ = Quat::Identity();
    c.addQ = Quat::Identity();
    c.resultQ = Quat::Identity();
    c.remaining = 1;  // made during an evaluation: starts as Begin() leaves channels
    Resolve(c);
    channels_.push_back(std::move(c));
    return static_cast<int>(channels_.size()) - 1;
}

// Returns one channel index per track, in track order, so callers can pair channels[i] with
// clip->tracks[i]. The reference points into bindings_ and holds only until a later Bind() changes
// that list.
const std::vector<int>& AnimationPlayer::Bind(const AnimationClip* clip) {
    for (Binding& b : bindings_)
        if (b.raw == clip && b.clip.get() == clip) {
            if (b.trackCount == clip->tracks.size()) return b.channels;
            b.channels.clear();  // tracks were added since: bind again
            for (const AnimationTrack& t : clip->tracks) b.channels.push_back(ChannelFor(t.path, t.property));
            b.trackCount = clip->tracks.size();
            return b.channels;
        }
    // Drop bindings of clips that are gone.
    bindings_.erase(
        std::remove_if(bindings_.begin(), bindings_.end(), [](const Binding& b) { return !b.clip; }),
        bindings_.end());
    Binding b;
    b.clip = const_cast<AnimationClip*>(clip);
    b.raw = clip;
    b.trackCount = clip->tracks.size();
    for (const AnimationTrack& t : clip->tracks) b.channels.push_back(ChannelFor(t.path, t.property));
    bindings_.push_back(std::move(b));
    return bindings_.back().channels;
}

void AnimationPlayer::Begin() {
    // Targets that were missing (or removed) are looked for again now and then.
    if (++evaluations_ % 30 == 1)
        for (Channel& c : channels_)
            if (!c.target) Resolve(c);
    for (Channel& c : channels_) {
        c.accV = Vec3::Zero();
        c.accQ[0] = c.accQ[1] = c.accQ[2] = c.accQ[3] = 0;
        c.accW = 0;
        c.remaining = 1;
        c.layerSum = 0;
        c.additive = false;
        c.addV = Vec3::Zero();
        c.addQ = Quat::Identity();
        c.touched = false;
    }
}

void AnimationPlayer::BeginLayer() {
    layerTouched_.clear();
}

// First pass of a layer. The weights of all its clips must be summed before the first
// Accumulate(), which divides by the total.
void AnimationPlayer::AddLayerWeight(const AnimationClip* clip, float weight) {
    if (!clip || weight <= 0) return;
    for (int ci : Bind(clip)) {
        Channel& c = channels_[ci];
        // Weights are positive here, so a zero sum means the channel is new to this layer and is
        // listed once.
        if (c.layerSum == 0) layerTouched_.push_back(ci);
        c.layerSum += weight;
    }
}

void AnimationPlayer::Accumulate(const AnimationClip* clip, float t, float weight) {
    if (!clip || weight <= 0) return;
    const std::vector<int>& ch = Bind(clip);
    for (size_t i = 0; i < ch.size(); ++i) {
        Channel& c = channels_[ch[i]];
        if (c.remaining <= 0 || c.layerSum <= 0) continue;
        // Sums above 1 are scaled down, smaller ones are left alone. With remaining = 1, two clips
        // of weight 1 get 0.5 each, while a single clip of weight 0.4 gets 0.4 and leaves 0.6 for
        // later layers or the rest pose.
        float f = c.remaining * weight / std::max(c.layerSum, 1.0f);
        const AnimationTrack& tr = clip->tracks[i];
        if (tr.keyCount() == 0) continue;
        c.touched = true;
        c.accW += f;
        if (c.property == Prop::Rotation) {
            Quat q = tr.SampleRotation(t);
            // Keep every sample on the hemisphere of the first one.
            float dot = c.accQ[0] * q.x + c.accQ[1] * q.y + c.accQ[2] * q.z + c.accQ[3] * q.w;
            // q and -q are the same rotation, but summed with opposite signs they would cancel
            // out. The sign is chosen against the sum so far; for the first sample the dot product
            // is 0 and it goes in unflipped.
            float s = dot < 0 ? -f : f;
            c.accQ[0] += q.x * s;
            c.accQ[1] += q.y * s;
            c.accQ[2] += q.z * s;
            c.accQ[3] += q.w * s;
        } else {
            c.accV += tr.SampleVector(t) * f;
        }
    }
}

void AnimationPlayer::EndLayer() {
    for (int ci : layerTouched_) {
        Channel& c = channels_[ci];
        // What this layer covered is taken from the share of the next ones: a sum of 0.4 leaves
        // 0.6, and a sum of 1 or more leaves nothing, so Accumulate() then skips the channel.
        c.remaining *= 1 - std::min(c.layerSum, 1.0f);
        c.layerSum = 0;
    }
    layerTouched_.clear();
}

// Adds the change since the track's first key rather than the pose itself, so at that key the clip
// has no effect. It needs no layer calls and leaves the remaining share alone. Weights above 1
// exaggerate positions and scales, but rotations stop at the full change.
void AnimationPlayer::Additive(const AnimationClip* clip, float t, float weight) {
    if (!clip || weight <= 0) return;
    const std::vector<int>& ch = Bind(clip);
    for (size_t i = 0; i < ch.size(); ++i) {
        Channel& c = channels_[ch[i]];
        const AnimationTrack& tr = clip->tracks[i];
        if (tr.keyCount() == 0) continue;
        float t0 = tr.times.front();
        c.additive = true;
        c.touched = true;
        if (c.property == Prop::Rotation) {
            Quat d = tr.SampleRotation(t) * Quat::Inverse(tr.SampleRotation(t0));
            c.addQ = Quat::Slerp(Quat::Identity(), d, std::min(weight, 1.0f)) * c.addQ;
        } else {
            c.addV += (tr.SampleVector(t) - tr.SampleVector(t0)) * weight;
        }
    }
}

// Fills the uncovered weight with the rest pose, then puts the additive part on top. With a sample
// of 10 at weight 0.4 and a rest value of 5, the result is 4 + 5 * 0.6 = 7. Untouched channels are
// not written, so their transforms keep their present values.
void AnimationPlayer::Apply(bool holdRoot) {
    // Cleared first, so RootPose() never reports a pose from an earlier call.
    rootPosValid_ = rootRotValid_ = false;
    for (Channel& c : channels_) {
        if (!c.touched) continue;
        SceneObject* o = c.target.get();
        if (!o) continue;
        float rest = std::max(0.0f, 1 - c.accW);
        if (c.property == Prop::Rotation) {
            Quat base = c.restQ;
            if (c.accW > 0) {
                float q[4] = {c.accQ[0], c.accQ[1], c.accQ[2], c.accQ[3]};
                if (rest > 0) {
                    float dot = q[0] * base.x + q[1] * base.y + q[2] * base.z + q[3] * base.w;
                    float s = dot < 0 ? -rest : rest;
                    q[0] += base.x * s;
                    q[1] += base.y * s;
                    q[2] += base.z * s;
                    q[3] += base.w * s;
                }
                // A weighted sum of quaternions is generally not of unit length, so it is
                // normalized before use as a rotation.
                base = Quat(q[0], q[1], q[2], q[3]).Normalized();
            }  // only additive states: on top of the rest pose
            c.resultQ = c.additive ? c.addQ * base : base;
            if (c.isRoot && holdRoot) {
                rootRot_ = c.resultQ;
                rootRotValid_ = true;
                continue;
            }
            if (c.isRoot) {
                rootRot_ = c.resultQ;
                rootRotValid_ = true;
            }
            o->SetLocalRotation(c.resultQ);
        } else {
            Vec3 base;
            if (c.accW > 0)
                base = c.accV + c.restV * rest;
            else
                base = c.restV;
            c.resultV = base + c.addV;
            if (c.property == Prop::Position) {
                if (c.isRoot) {
                    rootPos_ = c.resultV;
                    rootPosValid_ = true;
                    if (holdRoot) continue;
                }
                o->SetLocalPosition(c.resultV);
            } else {
                o->SetLocalScale(c.resultV);
            }
        }
    }
}

// Either pointer may be null. A part that no root track drove comes back as zero or identity, so
// check the result before using the values.
bool AnimationPlayer::RootPose(Vec3* position, Quat* rotation) const {
    if (position) *position = rootPosValid_ ? rootPos_ : Vec3::Zero();
    if (rotation) *rotation = rootRotValid_ ? rootRot_ : Quat::Identity();
    return rootPosValid_ || rootRotValid_;
}

}  // namespace wh
