// DropMeat: a single random drop at a fixed offset.
#include "items/drop_meat.h"

#include "common/random.h"
#include "common/scene.h"

namespace wh {

// Does all its work once in Start, copying one randomly drawn list entry into the scene.
WH_REGISTER_COMPONENT(DropMeat);
void DropMeat::Describe(ClassBuilder& d) {
    d.Field("ItemDropAfterDead", &DropMeat::ItemDropAfterDead);
}

void DropMeat::Start() {
    // An empty list has no valid index, so this must come before the draw.
    if (ItemDropAfterDead.empty()) return;
    const int pick = Random::Range(0, static_cast<int>(ItemDropAfterDead.size()));
    if (SceneObject* entry = ItemDropAfterDead[static_cast<size_t>(pick)].get())
        scene().Instantiate(entry, position() + kOffset, object().rotation());
}

}  // namespace wh
