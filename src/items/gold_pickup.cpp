// GoldPickup: money for the player's animal.
#include "items/gold_pickup.h"

#include "common/physics.h"
#include "common/scene.h"
#include "control/player_manager.h"
#include "items/character_inventory.h"
#include "items/pickup_common.h"

namespace wh {

WH_REGISTER_COMPONENT(GoldPickup);
void GoldPickup::Describe(ClassBuilder& d) {
    d.Field("Gold", &GoldPickup::Gold).Field("SoundPickup", &GoldPickup::SoundPickup);
}

void GoldPickup::Collect(SceneObject& other) {
    if (!other.GetComponent<PlayerManager>()) return;
    auto* inventory = other.GetComponent<CharacterInventory>();
    if (!inventory) return;
    // Collected already in this frame (its removal waits for the frame's end).
    SceneObject* gone = PickupRemovalTarget(*this);
    if (gone->isBeingDestroyed()) return;
    inventory->Money = SaturatedAdd(inventory->Money, Gold);
    PlayAt(scene(), SoundPickup, position());
    scene().Destroy(gone);
}

void GoldPickup::OnTriggerEnter(Collider& other) {
    Collect(other.object());
}

}  // namespace wh
