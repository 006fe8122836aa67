// AnimationPlayer: the pose evaluator behind Animation and Animator. It binds
// a clip's tracks to channels (one property of one object under the animated
// root, found by relative path), blends weighted samples layer by layer and
// writes the result to the transforms.
//
//   player.Begin();
//   player.BeginLayer();
//   player.AddLayerWeight(clipA, wA);  player.AddLayerWeight(clipB, wB);
//   player.Accumulate(clipA, tA, wA);   player.Accumulate(clipB, tB, wB);
//   player.EndLayer();                  // lower layers get what remains
//   player.Additive(clipC, tC, wC);
//   player.Apply();
#pragma once

#include <vector>

#include "common/animation.h"

namespace wh {

class AnimationPlayer {
  public:
    explicit AnimationPlayer(SceneObject* root) : root_(root) {}

    void Begin();
    void BeginLayer();
    void AddLayerWeight(const AnimationClip* clip, float weight);
    void Accumulate(const AnimationClip* clip, float t, float weight);
    void EndLayer();
    void Additive(const AnimationClip* clip, float t, float weight);
    // Writes every channel some state touched. With `holdRoot`, the root's
    // own position and rotation are not written; RootPose() gives them.
    void Apply(bool holdRoot = false);
    // The blended root pose of the last Apply (false when no track moves it).
    bool RootPose(Vec3* position, Quat* rotation) const;

    int channelCount() const { return static_cast<int>(channels_.size()); }

  private:
    struct Channel {
        Ref<SceneObject> target;
        AnimationTrack::Property property;
        std::string path;
        bool isRoot = false;
        Vec3 restV;
        Quat restQ;
        // per evaluation
        Vec3 accV;
        float accQ[4];
        float accW;
        float remaining;
        float layerSum;
        Vec3 addV;  // additive offsets
        Quat addQ;
        bool additive;
        bool touched;
        Vec3 resultV;
        Quat resultQ;
    };
    struct Binding {
        Ref<AnimationClip> clip;
        const AnimationClip* raw = nullptr;
        size_t trackCount = 0;
        std::vector<int> channels;  // per track
    };
    const std::vector<int>& Bind(const AnimationClip* clip);
    int ChannelFor(const std::string& path, AnimationTrack::Property p);
    void Resolve(Channel& c);

    SceneObject* root_;
    std::vector<Channel> channels_;
    std::vector<Binding> bindings_;
    std::vector<int> layerTouched_;
    int evaluations_ = 0;
    bool rootPosValid_ = false, rootRotValid_ = false;
    Vec3 rootPos_;
    Quat rootRot_;
};

// Sample time of a state's clock under a wrap mode.
float WrapTime(float time, float length, WrapMode mode);

}  // namespace wh
