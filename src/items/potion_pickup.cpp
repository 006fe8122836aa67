// PotionPickup: health for the player's animal.
#include "items/potion_pickup.h"

#include "character/character_status.h"
#include "common/physics.h"
#include "common/scene.h"
#include "control/player_manager.h"
#include "items/pickup_common.h"

namespace wh {

// Gives health to a player that enters the trigger. OnTriggerEnter passes the other object to
// Collect, which makes its checks before it changes anything.
WH_REGISTER_COMPONENT(PotionPickup);
void PotionPickup::Describe(ClassBuilder& d) {
    d.Field("ParticlePotion", &PotionPickup::ParticlePotion).Field("SoundPickup", &PotionPickup::SoundPickup);
}

void PotionPickup::Collect(SceneObject& other) {
    if (!other.GetComponent<PlayerManager>()) return;
    auto* status = other.GetComponent<CharacterStatus>();
    if (!status) return;
    SceneObject* gone = PickupRemovalTarget(*this);
    if (gone->isBeingDestroyed()) return;  // taken already in this frame
    status->HP = SaturatedAdd(status->HP, kHeal);
    if (SceneObject* effect = ParticlePotion.get()) scene().Instantiate(effect, position(), Quat::Identity());
    PlayAt(scene(), SoundPickup, position());
    // The removal request is also the mark that the herb is used up: a second collider entering in
    // the same frame stops at the isBeingDestroyed test.
    scene().Destroy(gone);
}

void PotionPickup::OnTriggerEnter(Collider& other) {
    Collect(other.object());
}

}  // namespace wh
