// What death costs when the player's difficulty forgives it: the animal
// wakes at its den's door with half its health and needs, and a word on
// screen says so, instead of the death window.
#include <algorithm>

#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/gui.h"
#include "common/scene.h"
#include "common/settings.h"
#include "items/teleporter.h"
#include "survival/game_ui.h"

namespace wh {

namespace {

// The den's front door is the one that leads home; the animal wakes a little
// in front of it, clear of its trigger.
constexpr const char* kDenDoor = "DEN";
constexpr float kInFrontOfDoor = 1.5f;

}  // namespace

bool GameUI::WakeInDen() {
    const Settings* settings = Settings::Of(engine());
    auto* status = CharacterStatus.get();
    if (!settings || settings->assists().death != DeathCost::WakeInDen || !status) return false;
    SceneObject& animal = status->object();
    for (Teleporter* door : scene().FindAll<Teleporter>()) {
        if (door->DoorID != kDenDoor) continue;
        Vec3 at = door->position() + door->object().forward() * kInFrontOfDoor;
        at.y = std::max(at.y, door->position().y);
        animal.SetPosition(at);
        break;
    }
    // Without a den the animal wakes where it fell.
    status->HP = kWakeHP;
    status->hp_control = 0;
    if (::wh::CharacterSystem* c = status->character.get()) c->IsDead = false;
    WaterBar_Value = FoodBar_Value = EnergyBar_Value = kWakeNeeds;
    wokeAt_ = engine().clock().realtime();
    return true;
}

void GameUI::WakeNoticeGui() {
    if (wokeAt_ < 0) return;
    if (engine().clock().realtime() - wokeAt_ > kWakeNoticeSeconds) {
        wokeAt_ = -1;
        return;
    }
    const float w = static_cast<float>(Gui::screenWidth()), h = static_cast<float>(Gui::screenHeight());
    GuiStyle style{std::clamp(static_cast<int>(h / 24), 14, 40),
                   Color::White(),
                   TextAnchor::MiddleCenter,
                   true,
                   false,
                   Color::Clear(),
                   ""};
    const std::string text = "You woke up in your den. Rest, drink and eat.";
    const Vec2 size = Gui::CalcSize(text, style);
    const float pad = style.fontSize * 0.6f;
    const Rect panel{(w - size.x) / 2 - pad, h * 0.3f, size.x + 2 * pad, size.y + pad};
    const Color tint = Gui::color();
    Gui::SetColor({0.05f, 0.06f, 0.11f, 0.8f});
    Gui::DrawTexture(panel, "rounded");
    Gui::SetColor(Color::White());
    Gui::Label(panel, text, style);
    Gui::SetColor(tint);
}

}  // namespace wh
