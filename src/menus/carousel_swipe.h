// CarouselSwipe: turns the menu's animal carousel with a swipe, as its arrows
// do. A finger that goes down off the menu's buttons while the selection
// panel shows (and no window is open over it), travels mostly sideways at
// least MinSwipe HUD pixels and lifts, turns the carousel: a swipe to the
// left shows the next animal (CharacterPlus), to the right the one before
// (CharacterMinus). One swipe turns it by one, however far it goes.
//   { "type": "CarouselSwipe", "Menu": "/Menu", "Panel": "Canvas/CharacterSelectPanel" }
#pragma once

#include "common/object.h"
#include "menus/menu_ui.h"

namespace wh {

class CarouselSwipe : public Component {
    WH_COMPONENT(CarouselSwipe, Component)
  public:
    Ref<MenuUI> Menu;
    Ref<SceneObject> Panel;
    // The shortest swipe, in HUD reference pixels (scaled as the HUD is).
    float MinSwipe = 80;

    void Update() override;

  private:
    static constexpr int kNoFinger = -1000000;
    int finger_ = kNoFinger;
    Vec2 start_;
};

}  // namespace wh
