// ItemsDroperPack: scatters copies of one object once, before its first
// frame, then removes itself (a burst of coins from a broken log, say).
// Number copies (or, with RandomNum, a count drawn from 0 to Number - 1,
// written back into Number) appear one unit above the pack, each turned at
// random; one with a rigid body is thrown with an impulse of up to Force
// (x and z from -Force to Force - 1, y from 0 to Force - 1, whole numbers)
// and spun, and each copy is removed LifeTimeItem seconds later. Without
// an Item the pack does nothing and stays.
//
//   { "type": "ItemsDroperPack", "Item": { "template": "Coin" }, "Number": 4, "RandomNum": true, "Force": 3 }
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

class ItemsDroperPack : public Component {
    WH_COMPONENT(ItemsDroperPack, Component)
  public:
    Ref<SceneObject> Item;
    int Number = 0;
    bool RandomNum = false;
    float Force = 50;
    Ref<AudioClip> Sounds;
    int LifeTimeItem = 5;

    void Start() override;
};

}  // namespace wh
