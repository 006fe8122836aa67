// Shared helpers of the pickups, drops, breakables and chests.
#include "items/pickup_common.h"

#include <algorithm>
#include <climits>

#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh {

// Gives pickups, drops and chests their shared steps: finding the object to remove, playing a
// sound, throwing out a random copy and adding without overflow. Only the direct parent is
// considered for removal, not the topmost object.
SceneObject* PickupRemovalTarget(const Component& pickup) {
    SceneObject& self = pickup.object();
    return self.parent() ? self.parent() : &self;
}

void PlayAt(Scene& scene, const Ref<AudioClip>& clip, Vec3 point) {
    if (clip) Audio::PlayClipAtPoint(scene, clip, point);
}

SceneObject* ThrowDrop(const Component& from, const std::vector<Ref<SceneObject>>& candidates,
                       float lifeTime) {
    if (candidates.empty()) return nullptr;
    // The upper bound is left out of the draw, so three candidates give 0, 1 or 2.
    const int pick = Random::Range(0, static_cast<int>(candidates.size()));
    const SceneObject* entry = candidates[static_cast<size_t>(pick)].get();
    if (!entry) return nullptr;
    const SceneObject& self = from.object();
    Scene& scene = from.scene();
    SceneObject* drop = scene.Instantiate(entry, self.position() + Vec3{0, 2, 0}, self.rotation());
    if (!drop) return nullptr;
    if (auto* rb = drop->GetComponent<Rigidbody>()) {
        // For an object facing (0, 0, 1) this is (0, 1, -1), so the force is (0, 100, -100).
        const Vec3 backUp = -self.forward() + Vec3::Up();
        rb->AddForce(backUp * 100.0f);
        rb->AddTorque(backUp * 100.0f);
    }
    scene.Destroy(drop, lifeTime);
    return drop;
}

// Two ints are summed as long long and cut afterwards: INT_MAX + 20 stays INT_MAX.
int SaturatedAdd(long long a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

}  // namespace wh
