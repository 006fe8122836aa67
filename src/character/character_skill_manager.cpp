// CharacterSkillManager: deploying a slot's skill (cooldown, effect copies,
// their owner, damage and spread).
#include "character/character_skill_manager.h"

#include <cmath>

#include "character/character_status.h"
#include "character/skill_base.h"
#include "character/skill_manager.h"
#include "common/clock.h"
#include "common/random.h"
#include "common/scene.h"

namespace wh {

// Turns the selected slot into effect copies in the scene. CatalogueIndex maps a slot to a
// catalogue skill, and LevelOf supplies the level that picks its cooldown, copy count and damage.
// DeploySkill runs its checks first, then spawns, and writes the time of use last. That time is
// stored per catalogue skill in cooldownTemp, where CooldownLeft reads it back.
WH_REGISTER_COMPONENT(CharacterSkillManager);
void CharacterSkillManager::Describe(ClassBuilder& d) {
    d.Field("SkillIndex", &CharacterSkillManager::SkillIndex)
        .Field("SkillLevel", &CharacterSkillManager::SkillLevel);
}

int CharacterSkillManager::CatalogueIndex(int slot) const {
    const SkillManager* m = skillManage.get();
    if (!m || slot < 0 || slot >= static_cast<int>(SkillIndex.size())) return -1;
    const int k = SkillIndex[static_cast<size_t>(slot)];
    return k >= 0 && k < static_cast<int>(m->Skills.size()) ? k : -1;
}

int CharacterSkillManager::LevelOf(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(SkillLevel.size())) return 1;
    const int level = SkillLevel[static_cast<size_t>(slot)];
    return level < 1 ? 1 : level;
}

float CharacterSkillManager::Cooldown(int slot) const {
    const int k = CatalogueIndex(slot);
    return k < 0 ? 0.0f : skillManage->GetCooldown(k, LevelOf(slot));
}

float CharacterSkillManager::CooldownLeft(int slot) const {
    const int k = CatalogueIndex(slot);
    if (k < 0 || k >= static_cast<int>(cooldownTemp.size())) return 0;
    const double last = cooldownTemp[static_cast<size_t>(k)];
    // A stored 0 means no use yet, so it must not be treated as a use at time zero.
    if (last == 0) return 0;  // never used
    const float left = Cooldown(slot) - clock().Since(last);
    return left > 0 ? left : 0.0f;
}

std::string CharacterSkillManager::SkillName(int slot) const {
    const int k = CatalogueIndex(slot);
    return k < 0 ? std::string() : skillManage->Skills[static_cast<size_t>(k)].SkillName;
}

void CharacterSkillManager::DeploySkill() {
    SkillManager* manager = skillManage.get();
    if (!manager) return;
    // A slot or catalogue index outside its list deploys nothing.
    const int k = CatalogueIndex(indexSkill);
    if (k < 0) return;
    const int level = LevelOf(indexSkill);
    const double now = clock().time();
    // A catalogue index beyond cooldownTemp has no stored time, so it neither waits for a cooldown
    // nor starts one.
    const bool tracked = k < static_cast<int>(cooldownTemp.size());
    // A skill never used (0) is ready; otherwise it waits out its cooldown.
    if (tracked) {
        const double last = cooldownTemp[static_cast<size_t>(k)];
        if (last != 0 && now < last + manager->GetCooldown(k, level)) return;
    }
    // Leaving before the time is stored means a skill without levels does not start a cooldown.
    if (manager->Skills[static_cast<size_t>(k)].SkillLevel.empty()) return;

    if (character) {
        const wh::SkillLevel* lv = manager->GetSkillLevel(k, level);
        SceneObject* effect = manager->GetSkillObject(k, level);
        SceneObject& self = object();
        // With Num 3, half is 1 and i - half runs -1, 0, 1; with Num 4 it runs -2 to 1. A single
        // copy gets 0 and keeps the animal's facing.
        const int half = static_cast<int>(std::trunc(static_cast<float>(lv->Num) * 0.5f));
        for (int i = 0; i < lv->Num; ++i) {
            SceneObject* copy =
                SpawnSkillObject(scene(), effect, self.position(), self.rotation(), &self, &lv->Damage);
            // The copies fan out along the world x axis, a random step of up
            // to 0.9 per copy away from the middle one.
            const int r = Random::RangeInclusive(0, 9);
            const Vec3 facing =
                self.forward() + Vec3{static_cast<float>(r) * 0.1f * static_cast<float>(i - half), 0, 0};
            // The sum can cancel out: forward (1, 0, 0) with r = 5 and i - half = -2 adds -1. A
            // zero vector gives no direction, so that copy keeps its spawn rotation.
            if (copy && facing.SqrLength() > 1e-8f) copy->SetForward(facing);
        }
    }
    if (tracked) cooldownTemp[static_cast<size_t>(k)] = now;
}

}  // namespace wh
