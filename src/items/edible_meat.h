// EdibleMeat: meat lying in the world (what a killed enemy leaves) that the
// player's animal eats. It sits on a trigger volume tagged "Food", so while
// the animal stands at the meat the HUD's EAT button is usable (the animal's
// movement enables it in every "Food" volume). Each press of that button
// there is one bite: the button's own binding adds its usual share of food,
// and the bite adds FoodPerBite more to the HUD's food bar. After Bites
// bites the meat is eaten up and goes (its parent object, or its own object
// without a parent). Uneaten meat spoils and goes after LifeTime seconds
// (0 keeps it).
//
//   { "name": "EatZone", "tag": "Food", "components": [
//       { "type": "SphereCollider", "isTrigger": true, "radius": 1.4 },
//       { "type": "EdibleMeat", "Bites": 3, "FoodPerBite": 0.08 } ] }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class EdibleMeat : public Component {
    WH_COMPONENT(EdibleMeat, Component)
  public:
    int Bites = 3;              // bites left
    float FoodPerBite = 0.08f;  // food (0..1 of the bar) each bite adds
    float LifeTime = 90;        // seconds before uneaten meat goes; 0 keeps it
    Ref<SceneObject> eater;     // the player's animal while it stands at the meat

    // One bite by the animal at the meat (what a new EAT press there does).
    void Bite();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    bool wasPressed_ = false;
};

}  // namespace wh
