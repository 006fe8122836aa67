// The arena's status panel: health and experience of the player's animal.
#include "control/player_status_panel.h"

#include <algorithm>
#include <string>

#include "character/character_status.h"
#include "common/scene.h"
#include "control/player_manager.h"
#include "survival/level_manager.h"

namespace wh {

WH_REGISTER_COMPONENT(PlayerStatusPanel);
void PlayerStatusPanel::Describe(ClassBuilder& d) {
    using P = PlayerStatusPanel;
    d.Field("HPBar", &P::HPBar)
        .Field("XPBar", &P::XPBar)
        .Field("HPValueText", &P::HPValueText)
        .Field("XPValueText", &P::XPValueText)
        .Field("LevelText", &P::LevelText);
}

void PlayerStatusPanel::Update() {
    // The animal is hidden when it dies: it is still read, so the panel
    // comes down to 0 instead of keeping the health before the last blow.
    const PlayerManager* pm = scene().FindFirst<PlayerManager>(true);
    const CharacterStatus* status = pm ? pm->gameObject()->GetComponent<CharacterStatus>() : nullptr;
    if (status) {
        if (Slider* s = HPBar.get()) s->SetValue(static_cast<float>(status->HP));
        if (Text* t = HPValueText.get()) t->text = std::to_string(status->HP) + " / 100";
    }
    if (const LevelManager* levels = LevelManager::instance.get()) {
        if (Slider* s = XPBar.get()) {
            s->maxValue = static_cast<float>(levels->MaximumXP);
            s->SetValue(static_cast<float>(levels->CurrentXP));
        }
        if (Text* t = XPValueText.get())
            t->text = std::to_string(levels->CurrentXP) + " / " + std::to_string(levels->MaximumXP);
        // A store that has no level yet (no game scene has started a run on
        // it) holds a level-1 animal, as the game's first start writes.
        if (Text* t = LevelText.get())
            t->text = "LEVEL :  " + std::to_string(std::max(1, levels->CharacterLevel));
    }
}

}  // namespace wh
