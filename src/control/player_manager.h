// The player markers. PlayerManager marks the player's character: pickups and
// doors act only for an object carrying it, and the orbit camera and the
// player controllers follow and drive the first one the scene holds.
// PlayerInstance is the weaker marker some searches accept when there is no
// PlayerManager. Both remember their object's CharacterSystem (none if the
// object has none), looked up once before the first frame.
//
//   if (auto* pm = scene().FindFirst<PlayerManager>()) follow(pm->Player.get());
//   if (other.GetComponent<PlayerManager>()) ... // the player touched it
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class CharacterSystem;

class PlayerManager : public Component {
    WH_COMPONENT(PlayerManager, Component)
  public:
    Ref<SceneObject> Player;         // the marked object, set on creation
    Ref<CharacterSystem> character;  // its CharacterSystem, set before the first frame

    void Awake() override;
    void Start() override;
};

class PlayerInstance : public Component {
    WH_COMPONENT(PlayerInstance, Component)
  public:
    Ref<CharacterSystem> character;  // set before the first frame

    void Start() override;
};

}  // namespace wh
