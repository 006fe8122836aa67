// EnemyStatus: copies the enemy's health and name into the HUD's enemy panel.
#include "survival/enemy_status.h"

#include <algorithm>

#include "character/character_status.h"
#include "common/ui.h"
#include "survival/game_ui.h"

namespace wh {

// Health is pulled each frame from the CharacterStatus on the parent object and pushed to the
// widgets held by GameUI::instance. Without a GameUI, EnemyHP and EnemyName are still kept up to
// date and simply not displayed.
Ref<EnemyStatus> EnemyStatus::instance;

WH_REGISTER_COMPONENT(EnemyStatus);
void EnemyStatus::Describe(ClassBuilder& d) {
    d.Field("EnemyHP", &EnemyStatus::EnemyHP)
        .Field("EnemyName", &EnemyStatus::EnemyName)
        .Field("charactername", &EnemyStatus::charactername)
        .Field("EnemyHPMax", &EnemyStatus::EnemyHPMax);
}

void EnemyStatus::Awake() {
    instance = this;
}

void EnemyStatus::Update() {
    SceneObject* enemy = object().parent();
    if (auto* status = enemy ? enemy->GetComponent<CharacterStatus>() : nullptr) {
        EnemyHP = status->HP;
        EnemyHPMax = status->HPMax;
    }
    // Out of the enemy's own full health, so a cat at full health reads
    // full; a maximum not known yet is read as the health itself.
    const int max = EnemyHPMax > 0 ? EnemyHPMax : std::max(EnemyHP, 1);
    if (GameUI* ui = GameUI::instance.get()) {
        if (Text* t = ui->EnemyHpValueText.get())
            t->text = std::to_string(EnemyHP) + " / " + std::to_string(max);
        if (Slider* s = ui->EnemyHPBar.get()) {
            s->maxValue = static_cast<float>(max);
            s->SetValue(static_cast<float>(EnemyHP));
        }
        if (Text* t = ui->EnemyNameText.get()) t->text = EnemyName;
    }
    switch (charactername) {
        case CharacterName::BlackCat:
            EnemyName = "Black Cat";
            break;
        case CharacterName::BlackDog:
            EnemyName = "Black Dog";
            break;
    }
}

}  // namespace wh
