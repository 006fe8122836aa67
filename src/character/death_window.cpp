// DeathWindow: shows the window once the player's animal has died.
#include "character/death_window.h"

#include "character/character_status.h"
#include "character/character_system.h"
#include "common/engine.h"
#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(DeathWindow);
void DeathWindow::Describe(ClassBuilder& d) {
    d.Field("Window", &DeathWindow::Window)
        .Field("Animal", &DeathWindow::Animal)
        .Op("Restart", &DeathWindow::Restart);
}

void DeathWindow::Restart() {
    engine().ReloadScene();
}

void DeathWindow::Update() {
    SceneObject* window = Window.get();
    if (!window || window->activeSelf()) return;
    // A removed animal counts as dead, as does one its status marked so.
    const SceneObject* animal = Animal.get();
    const CharacterStatus* status = animal ? animal->GetComponent<CharacterStatus>() : nullptr;
    const CharacterSystem* system = animal ? animal->GetComponent<CharacterSystem>() : nullptr;
    const bool dead =
        !animal || !animal->activeInHierarchy() || (status && status->HP <= 0) || (system && system->IsDead);
    if (dead) window->SetActive(true);
}

}  // namespace wh
