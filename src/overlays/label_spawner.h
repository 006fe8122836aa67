// Puts a floating label (a template with a FloatingText) into the world at a
// moment of play: when its object is shown (SpawnOnEnable: the level-up
// notice spawns "LEVEL UP" over the player's animal) or when an object with
// TouchTag enters its trigger volume (a collectible's "+1"). The label is
// placed at At's position (none: this object's) plus Offset.
#pragma once

#include <string>

#include "common/object.h"

namespace wh {

class LabelSpawner : public Component {
    WH_COMPONENT(LabelSpawner, Component)
  public:
    Ref<SceneObject> Label;  // template
    Ref<SceneObject> At;
    Vec3 Offset{0, 0, 0};
    bool SpawnOnEnable = false;
    std::string TouchTag;

    // Makes one label now; returns it (nullptr without a template).
    SceneObject* Spawn();

    // The touch of an object (what OnTriggerEnter runs).
    void Touched(const SceneObject& other);

    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
