// MoverMissile: a homing mover. Each frame its speed value grows by SpeedMult
// up to SpeedMax and its rigid body flies forward at Speed x delta time units
// per second plus a fresh random jitter within Noise on each axis. With
// Seeker on it first flies DurationLock frames, then locks on to the nearest
// active object tagged TargetTag within distanceLock and turns toward it ever
// faster (damping grows while it holds the target); a target that falls
// behind the heading (cosine below targetlockdirection) or is removed is
// dropped and searched for again. It removes itself after LifeTime seconds.
//
//   { "type": "MoverMissile", "Seeker": true, "TargetTag": "Enemy", "Speed": 600 }
//
// MoverForward is an empty marker that templates may carry.
#pragma once

#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class MoverMissile : public Component {
    WH_COMPONENT(MoverMissile, Component)
  public:
    Ref<SceneObject> target;
    std::string TargetTag;
    float damping = 3;
    float Speed = 500;
    float SpeedMax = 1000;
    float SpeedMult = 1;
    Vec3 Noise{20, 20, 20};
    int distanceLock = 70;
    int DurationLock = 40;  // frames before the first lock-on search
    float targetlockdirection = 0.5f;
    bool Seeker = false;
    float LifeTime = 5;
    int timetorock = 0;  // frames flown, counted up to DurationLock + 1
    bool locked = false;

    void Start() override;
    void Update() override;
};

class MoverForward : public Component {
    WH_COMPONENT(MoverForward, Component)
};

}  // namespace wh
