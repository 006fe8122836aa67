// ItemPickup: items for the inventory of whoever may collect them.
#include "items/item_pickup.h"

#include "common/physics.h"
#include "common/render.h"
#include "common/scene.h"
#include "control/player_manager.h"
#include "items/character_inventory.h"
#include "items/pickup_common.h"

namespace wh {

WH_REGISTER_COMPONENT(ItemPickup);
void ItemPickup::Describe(ClassBuilder& d) {
    using P = ItemPickup;
    d.Field("DestroyWhenPickup", &P::DestroyWhenPickup)
        .Field("SoundPickup", &P::SoundPickup)
        .Field("IndexItem", &P::IndexItem)
        .Field("Num", &P::Num)
        .Field("CanPickByAI", &P::CanPickByAI);
}

void ItemPickup::Collect(SceneObject& other) {
    auto* inventory = other.GetComponent<CharacterInventory>();
    if (!inventory) return;
    if (!CanPickByAI && !other.GetComponent<PlayerManager>()) return;
    SceneObject* gone = PickupRemovalTarget(*this);
    // Taken in an earlier physics step of this frame: its removal waits for
    // the frame's end, and the items were given then.
    if (DestroyWhenPickup && gone->isBeingDestroyed()) return;
    inventory->AddItem(IndexItem, Num);
    if (SoundPickup) {
        Camera* cam = Camera::main(scene());
        PlayAt(scene(), SoundPickup, cam ? cam->gameObject()->position() : position());
    }
    if (DestroyWhenPickup) scene().Destroy(gone);
}

void ItemPickup::OnTriggerStay(Collider& other) {
    Collect(other.object());
}

}  // namespace wh
