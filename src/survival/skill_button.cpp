// SkillButton: the skill's name and its running cooldown on the HUD.
#include "survival/skill_button.h"

#include <cmath>
#include <cstdio>

#include "character/character_skill_manager.h"
#include "survival/hud_refs.h"

namespace wh {

// Update reads the shown slot's name, cooldown and time left from the skill manager and writes
// them to the image and texts, keeping no state between frames.
WH_REGISTER_COMPONENT(SkillButton);
void SkillButton::Describe(ClassBuilder& d) {
    using B = SkillButton;
    d.Field("Skills", &B::Skills)
        .Field("Slot", &B::Slot)
        .Field("CooldownFill", &B::CooldownFill)
        .Field("NameText", &B::NameText)
        .Field("TimeText", &B::TimeText);
}

void SkillButton::Update() {
    CharacterSkillManager* skills = Skills.get();
    const int slot = skills ? (Slot >= 0 ? Slot : skills->indexSkill) : -1;
    const float cooldown = skills ? skills->Cooldown(slot) : 0.0f;
    const float left = skills ? skills->CooldownLeft(slot) : 0.0f;
    // Dividing only by a positive cooldown avoids 0/0, and the cap holds the share at 1: 3 s left
    // of 4 gives 0.75.
    if (Image* fill = CooldownFill.get())
        fill->fillAmount = cooldown > 0 ? std::fmin(left / cooldown, 1.0f) : 0.0f;
    // Without a manager the name text keeps its last value, while the fill drops to 0 and the time
    // text empties.
    if (skills) SetText(NameText, skills->SkillName(slot));
    char buf[16] = "";
    if (left > 0) std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(left));
    SetText(TimeText, buf);
}

}  // namespace wh
