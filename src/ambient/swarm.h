// Swarm: a cloud of birds that bobs up and down. Before its first frame it
// spawns `birdsCount` copies of `bird` spread evenly through the box from its
// own position to `swarmRadius` along +x, +y and +z, as its children; every
// physics step it moves itself by the change of a sine bob of height
// `amplitude` whose phase turns at `speed` degrees per second. Only the change
// is applied, so the bob adds to whatever moves its parent (a SwarmCenter).
// Like every ambient component it draws from the cosmetic random stream.
//
//   { "type": "Swarm", "bird": {"template": "Bird"}, "birdsCount": 6,
//     "swarmRadius": 6, "birdsDistance": 2, "amplitude": 1.5, "speed": 40 }
#pragma once

#include "common/handle.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

// The flock's phase step: `angle` moves towards angle + speed * dt by at most
// speed * dt degrees. A negative speed therefore turns the phase forwards as
// well (by |speed| * dt, while that stays below 180 degrees). Phases are never
// wrapped.
float AdvanceFlockPhase(float angle, float speed, float dt);

class Swarm : public Component {
    WH_COMPONENT(Swarm, Component)
  public:
    Ref<SceneObject> bird;  // the bird template
    int birdsCount = 0;
    float swarmRadius = 0;    // size of the box the birds are spread in
    float birdsDistance = 0;  // divisor of swarmRadius in the spread (cancels out)
    float amplitude = 0;      // height of the bob
    float speed = 0;          // degrees per second of the bob's phase
    float angle = 0;          // current phase, degrees
    Vec3 lastPosition;        // the bob offset applied last step

    // The current bob offset: (0, sin(angle) * amplitude, 0).
    Vec3 GetNewPos() const;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace wh
