// MissileBase: a projectile that flies at Speed toward its AimPoint through
// its rigid body's velocity, damages the first suitable thing its trigger
// volume touches (not a trigger, not of its owner's tag) through the
// DamageManager contract, bursts into its ExplosiveObject and is removed; it
// removes itself after LifeTime seconds whatever happens. The launcher sets
// Owner, Damage and AimPoint right after spawning it. Once it reaches its aim
// point it keeps its heading instead of turning back to it.
//
//   { "name": "MissileQuill", "components": [
//       { "type": "Rigidbody", "useGravity": false, "continuous": true },
//       { "type": "SphereCollider", "radius": 0.15, "isTrigger": true },
//       { "type": "MissileBase", "Speed": 12, "LifeTime": 2,
//         "ExplosiveObject": { "template": "QuillBurst" } } ] }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class MissileBase : public Component {
    WH_COMPONENT(MissileBase, Component)
  public:
    int Damage = 0;
    Ref<SceneObject> Owner;            // the shooter: passed as the attacker; its tag is never hit
    Ref<SceneObject> ExplosiveObject;  // effect template spawned where it hits
    float Speed = 4;
    float LifeTime = 3;
    Vec3 AimPoint{0, 0, 0};

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    bool reachedAim() const { return reachedAim_; }

  private:
    bool reachedAim_ = false;
    bool hit_ = false;  // several colliders may enter in one step; only the first counts
};

}  // namespace wh
