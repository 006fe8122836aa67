// SkillButton: the HUD's SKILL button display. Every frame it writes the name
// of the animal's selected skill (or of a fixed slot) into NameText, lays a
// dark CooldownFill image over the button that covers the share of the
// cooldown still to run (fillAmount 1 just after use, shrinking to 0 when the
// skill is ready again), and writes the seconds left into TimeText (empty when
// ready). The button itself is bound to CharacterSkillManager
// DeployWithAttacking in scene data; this component only shows its state.
//
//   { "type": "SkillButton", "Skills": "/Player", "CooldownFill": "Canvas/SkillButton/Cooldown",
//     "NameText": "Canvas/SkillButton/Label", "TimeText": "Canvas/SkillButton/Time" }
#pragma once

#include "common/object.h"
#include "common/registry.h"
#include "common/ui.h"

namespace wh {

class CharacterSkillManager;

class SkillButton : public Component {
    WH_COMPONENT(SkillButton, Component)
  public:
    Ref<CharacterSkillManager> Skills;
    int Slot = -1;  // the slot shown; -1: the one the animal has selected
    Ref<Image> CooldownFill;
    Ref<Text> NameText;
    Ref<Text> TimeText;

    void Update() override;
};

}  // namespace wh
