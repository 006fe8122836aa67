// The player markers: they only remember their object and its CharacterSystem.
#include "control/player_manager.h"

#include "character/character_system.h"

namespace wh {

// Both markers cache references for other components to read, and each lookup runs once.
WH_REGISTER_COMPONENT(PlayerManager);
void PlayerManager::Describe(ClassBuilder& d) {
    d.Field("Player", &PlayerManager::Player).Field("character", &PlayerManager::character);
}

void PlayerManager::Awake() {
    Player = gameObject();
}

void PlayerManager::Start() {
    // Replaces whatever scene data put in the field, with null when there is no CharacterSystem;
    // one added afterwards is not picked up here.
    character = GetComponent<CharacterSystem>();
}

WH_REGISTER_COMPONENT(PlayerInstance);
void PlayerInstance::Describe(ClassBuilder& d) {
    d.Field("character", &PlayerInstance::character);
}

void PlayerInstance::Start() {
    character = GetComponent<CharacterSystem>();
}

}  // namespace wh
