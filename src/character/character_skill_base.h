// CharacterSkillBase: an animal's use of the scene's skill catalogue. A
// controller arms a skill with a normal attack (DeployWithAttacking: the
// attack starts and the skill waits); the skill goes off in the first frame
// after that attack reaches its damage moment (CharacterAttack::Activated),
// so it fires with the bite, never before it. If the attack never gets
// there, the skill stays armed for a later one. cooldownTemp remembers, per
// catalogue skill, when this animal last used it. The base deploys nothing:
// CharacterSkillManager says what a deployment spawns.
//
//   skills->DeployWithAttacking();      // the HUD's SKILL button, the AI's special bite
#pragma once

#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class SkillManager;
class CharacterStatus;
class CharacterAttack;
class CharacterSystem;

class CharacterSkillBase : public Component {
    WH_COMPONENT(CharacterSkillBase, Component)
  public:
    int indexSkill = 0;  // the slot to deploy
    Ref<SkillManager> skillManage;
    bool attackingSkill = false;  // armed, waiting for the attack's damage moment
    Ref<CharacterStatus> character;
    Ref<CharacterAttack> characterAttack;
    Ref<CharacterSystem> characterSystem;
    std::vector<double> cooldownTemp;  // per catalogue skill: time of its last use, 0 if never
    int SkillPoint = 0;

    // Selects slot `index` and deploys it at once, without an attack.
    virtual void DeploySkillIndex(int index);
    // Deploys the selected slot (the base deploys nothing).
    virtual void DeploySkill();
    // Starts an attack and arms slot `index` for its damage moment.
    virtual void DeployWithAttacking(int index);
    // Starts an attack and arms the selected slot.
    virtual void DeployWithAttacking();
    // Finds the animal's parts and the catalogue (before the first frame).
    void Inz();

    void Start() override;
    void Update() override;
};

}  // namespace wh
