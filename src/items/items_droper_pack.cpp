// ItemsDroperPack: a one-time scatter of copies.
#include "items/items_droper_pack.h"

#include <climits>
#include <cmath>

#include "common/physics.h"
#include "common/random.h"
#include "common/scene.h"
#include "items/pickup_common.h"

namespace wh {

// Throws out a batch of copies in a single Start call and then asks for the pack's own removal.
// Start settles the count first, plays the sound once, and cuts Force to a whole number that
// bounds the random draws for each copy's push and spin.
WH_REGISTER_COMPONENT(ItemsDroperPack);
void ItemsDroperPack::Describe(ClassBuilder& d) {
    using P = ItemsDroperPack;
    d.Field("Item", &P::Item)
        .Field("Number", &P::Number)
        .Field("RandomNum", &P::RandomNum)
        .Field("Force", &P::Force)
        .Field("Sounds", &P::Sounds)
        .Field("LifeTimeItem", &P::LifeTimeItem);
}

namespace {
// Force cut toward zero to a whole number, kept where -F stays an int.
int WholeForce(float force) {
    // NaN and the infinities have no int value, so they throw with no force.
    if (!std::isfinite(force)) return 0;
    // INT_MAX as a float rounds up to 2147483648, so >= already catches the first value an int
    // cannot hold.
    if (force >= static_cast<float>(INT_MAX)) return INT_MAX;
    // Stops at -INT_MAX, since negating INT_MIN would overflow.
    if (force <= -static_cast<float>(INT_MAX)) return -INT_MAX;
    return static_cast<int>(force);
}
}  // namespace

void ItemsDroperPack::Start() {
    SceneObject* item = Item.get();
    if (!item) return;
    if (RandomNum) Number = Random::Range(0, Number);
    PlayAt(scene(), Sounds, position());
    // A Force of 3.7 gives f = 3, so x and z run from -3 to 2 and y from 0 to 2.
    const int f = WholeForce(Force);
    const Vec3 spinAxis = -object().forward() + Vec3::Up();
    for (int i = 0; i < Number; ++i) {
        SceneObject* copy = scene().Instantiate(item, position() + Vec3{0, 1, 0}, Random::Rotation());
        // A failed copy ends the scatter, but the pack is still removed below.
        if (!copy) break;
        if (auto* rb = copy->GetComponent<Rigidbody>()) {
            // Drawn in this order: x, y, z, then the spin.
            const int x = Random::Range(-f, f);
            const int y = Random::Range(0, f);
            const int z = Random::Range(-f, f);
            rb->AddForce(Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                         ForceMode::Impulse);
            rb->AddTorque(spinAxis * static_cast<float>(Random::Range(-f, f)));
        }
        scene().Destroy(copy, static_cast<float>(LifeTimeItem));
    }
    scene().Destroy(gameObject());
}

}  // namespace wh
