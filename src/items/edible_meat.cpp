// EdibleMeat: bites of meat through the HUD's EAT button.
#include "items/edible_meat.h"

#include "common/physics.h"
#include "common/scene.h"
#include "common/ui.h"
#include "control/player_manager.h"
#include "items/pickup_common.h"
#include "survival/game_ui.h"

namespace wh {

WH_REGISTER_COMPONENT(EdibleMeat);
void EdibleMeat::Describe(ClassBuilder& d) {
    using M = EdibleMeat;
    d.Field("Bites", &M::Bites)
        .Field("FoodPerBite", &M::FoodPerBite)
        .Field("LifeTime", &M::LifeTime)
        .Field("eater", &M::eater)
        .Op("Bite", &M::Bite);
}

void EdibleMeat::Start() {
    if (LifeTime > 0) scene().Destroy(PickupRemovalTarget(*this), LifeTime);
}

void EdibleMeat::Bite() {
    SceneObject* meat = PickupRemovalTarget(*this);
    if (meat->isBeingDestroyed() || Bites <= 0) return;
    if (GameUI* ui = GameUI::instance.get()) ui->FoodBar_Value += FoodPerBite;
    if (--Bites <= 0) scene().Destroy(meat);
}

void EdibleMeat::Update() {
    // A bite is a new press of a usable EAT button while the animal is here;
    // holding the button down is one bite.
    GameUI* ui = GameUI::instance.get();
    Button* eat = ui ? ui->EatButton.get() : nullptr;
    const bool pressed = eat && eat->interactable && eat->isPressed();
    if (pressed && !wasPressed_ && eater) Bite();
    wasPressed_ = pressed;
}

void EdibleMeat::OnTriggerEnter(Collider& other) {
    if (other.object().GetComponent<PlayerManager>()) eater = other.gameObject();
}

void EdibleMeat::OnTriggerExit(Collider& other) {
    if (other.gameObject() == eater.get()) eater = nullptr;
}

}  // namespace wh
