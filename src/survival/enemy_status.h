// EnemyStatus: fills the HUD's enemy panel (name, health bar, "7 / 12") from
// the enemy it belongs to, its health out of its own full health. It sits on the enemy's status object, a
// direct child of the object carrying the enemy's CharacterStatus, which EnemyStatusActive shows while the
// player's animal is near; only then does its frame step run. The name written is the one of the previous
// frame: the scene-data EnemyName first, then the name of charactername.
//
//   { "name": "Status", "active": false,
//     "components": [ { "type": "EnemyStatus", "charactername": "BlackDog", "EnemyName": "Dog" } ] }
#pragma once

#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class EnemyStatus : public Component {
    WH_COMPONENT(EnemyStatus, Component)
  public:
    enum class CharacterName { BlackCat = 0, BlackDog = 1 };

    int EnemyHP = 0;
    std::string EnemyName;
    // The most recently created one (each creation overwrites it).
    static Ref<EnemyStatus> instance;
    CharacterName charactername = CharacterName::BlackCat;
    int EnemyHPMax = 0;  // the enemy's full health, copied every frame

    void Awake() override;
    void Update() override;
};

}  // namespace wh

WH_ENUM_NAMES(wh::EnemyStatus::CharacterName, "BlackCat", "BlackDog")
