// Short-lived overlay labels.
//
// FloatingText draws its Text in the immediate GUI at Position (x the centre
// of the text, y its top), or over its object's world point (Position3D),
// fading from opaque to clear over its LifeTime (or over its last second with
// FadeEnd); its object removes itself when the LifeTime ends. It runs on
// scaled time, so a paused game holds the label. While a window owns the
// screen (a ModalWindow is shown) the label is not drawn: it lies under the
// windows, and its time runs on.
//
// Floating3D moves its object along a ballistic path: a velocity
// (PositionDirection) that changes by a constant acceleration (PositionMult),
// the object following the simulated point halfway each frame. Together on a
// label object: a "LEVEL UP" that rises and slows above the animal.
//
//   { "name": "LevelUpLabel", "components": [
//     { "type": "FloatingText", "Text": "LEVEL UP", "LifeTime": 2, "Position3D": true },
//     { "type": "Floating3D", "PositionDirection": [0, 3, 0], "PositionMult": [0, -1.5, 0] } ] }
#pragma once

#include <string>

#include "common/gui.h"
#include "common/object.h"

namespace wh {

class FloatingText : public Component {
    WH_COMPONENT(FloatingText, Component)
  public:
    GuiSkinRef CustomSkin;
    std::string Text;
    float LifeTime = 1;
    bool FadeEnd = false;
    Color TextColor = Color::White();
    bool Position3D = false;
    Vec2 Position{0, 0};
    int FontSize = 22;
    float alpha = 1;
    double timeTemp = 0;

    void Start() override;
    void Update() override;
    void OnGUI() override;

  private:
    void FollowObject();
    bool behindCamera_ = false;
};

class Floating3D : public Component {
    WH_COMPONENT(Floating3D, Component)
  public:
    Vec3 PositionMult{0, 0, 0};
    Vec3 PositionDirection{0, 0, 0};
    Vec3 positionTemp{0, 0, 0};

    void Start() override;
    void Update() override;
};

}  // namespace wh
