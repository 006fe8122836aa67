// PotionHealing: heals the character it was used on, then goes.
#include "items/potion_healing.h"

#include "character/character_status.h"
#include "common/scene.h"
#include "items/pickup_common.h"

namespace wh {

// Applies a one-time heal to the parent object in Start and schedules its own object's removal.
WH_REGISTER_COMPONENT(PotionHealing);
void PotionHealing::Describe(ClassBuilder& d) {
    d.Field("HPheal", &PotionHealing::HPheal).Field("Sounds", &PotionHealing::Sounds);
}

void PotionHealing::Start() {
    if (SceneObject* user = object().parent()) {
        // A parent without a CharacterStatus gets no health, yet the sound still plays; the
        // removal below does not depend on either.
        if (auto* status = user->GetComponent<CharacterStatus>())
            status->HP = SaturatedAdd(status->HP, HPheal);
        PlayAt(scene(), Sounds, position());
    }
    scene().Destroy(gameObject(), kLifeTime);
}

}  // namespace wh
