// EnemySpawner: an invisible object whose scale marks where enemies enter the
// world. Its x scale is the activation radius; its x and z scales are the
// width and depth of the spawn area centred on it. While an object tagged
// PlayerTag is within the radius (or always, with PlayerEnter false) it drops a
// copy of one of its templates onto the ground at a random whole-unit offset
// inside the area every TimeSpawn seconds, until MaxObject of its own enemies
// are alive. Destroyed enemies free their place; enemies of other spawners do
// not count.
//
//   { "name": "CatDen", "position": [30, 5, 20], "scale": [24, 1, 16],
//     "components": [ { "type": "EnemySpawner", "Objectman": [{"template": "BlackCat"}],
//                       "MaxObject": 2, "TimeSpawn": 6 } ] }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class EnemySpawner : public Component {
    WH_COMPONENT(EnemySpawner, Component)
  public:
    EnemySpawner();

    std::vector<Ref<SceneObject>> Objectman;  // templates; one drawn per spawn
    float TimeSpawn = 3;
    int MaxObject = 10;
    std::string PlayerTag = "Player";
    bool PlayerEnter = true;                  // false: spawn whether or not a player is near
    double timetemp = 0;                      // time of the last spawn (or of the start)
    int indexSpawn = 0;                       // index into Objectman of the next spawn
    std::vector<Ref<SceneObject>> spawnList;  // every enemy made here; destroyed ones stay
    bool OnActive = false;
    int ObjectsNumber = 0;  // entries of spawnList still alive

    // MaxObject scaled by the player's enemies assist (rounded, and one at
    // least where MaxObject allows any).
    int MaxCount() const;

    // The ground point below p: the hit of a ray straight down (at most 1000
    // units, trigger volumes ignored), else p itself.
    Vec3 GroundBelow(Vec3 p) const;

    void Start() override;
    void Update() override;

  private:
    void DrawIndex();
};

}  // namespace wh
