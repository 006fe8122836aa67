// DamageManager: the do-nothing base of the damage contract.
#include "character/damage_manager.h"

namespace wh {

WH_REGISTER_COMPONENT(DamageManager);
void DamageManager::Describe(ClassBuilder&) {}

int DamageManager::ApplayDamage(int, Vec3, SceneObject*) {
    return 0;
}
void DamageManager::AddParticle(Vec3) {}

}  // namespace wh
