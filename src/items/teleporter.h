// Teleporter and TeleporterHitEnter: a door in the world. A trigger collider
// on the door's object notices the player (an object carrying a
// PlayerManager) walking in; then the door shows a button 2 units above
// itself, "Enter - " and DoorName, until the player is more than 3 units
// from it (Enter or the gamepad's LB press it too). TeleporterHitEnter also
// enters by itself in every frame in which the player is at the door.
//
//   { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] },
//   { "type": "Teleporter", "DoorName": "Den", "SceneNameToGo": "MenuScene" }
//
// Entering (Enter) needs a scene name, the player and, in the scene, a
// PlayerManager and the screen fade (BlackFade): the screen turns black at
// once and fades back to clear. Then the door leads where its scene name
// says: another scene of the scene list is loaded (the fade shows its loading
// picture meanwhile); the scene the door stands in places the player at the
// door's position plus SpawnOffset. DoorID names the door; nothing reads it.
#pragma once

#include <string>

#include "common/gui.h"
#include "common/math.h"
#include "common/object.h"

namespace wh {

class Teleporter : public Component {
    WH_COMPONENT(Teleporter, Component)
  public:
    GuiSkinRef skin;
    std::string DoorName;
    std::string SceneNameToGo;
    std::string DoorID = "D1";
    Vec3 SpawnOffset{0, 0, 0};
    bool ShowGUI = true;
    bool entering = false;
    Ref<SceneObject> player;

    // Beyond this distance from the door the player is no longer at it.
    static constexpr float kLeaveDistance = 3.0f;
    // Keys that press the enter button while it is shown.
    static constexpr const char* kEnterKeys[] = {"Return", "Pad LB"};

    void Enter();
    // The enter button's rectangle in GUI pixels for the door's point
    // projected to the screen (sx, sy: origin bottom-left): 150 by 30 HUD
    // reference pixels (`unit` screen pixels each, HudUnit) hanging below
    // the point and centred on it, and at least 48 points high (pixelRatio
    // pixels each) so that a thumb can press it on a phone.
    static Rect ButtonRect(Vec2 screenPoint, float screenHeight, float unit = 1, float pixelRatio = 1);
    static constexpr float kMinButtonPoints = 48;
    std::string ButtonLabel() const { return "Enter - " + DoorName; }

    void OnTriggerEnter(Collider& other) override;
    void Update() override;
    void OnGUI() override;

  private:
    std::string sceneToLoad_;  // asked for in the next frame step
};

class TeleporterHitEnter : public Teleporter {
    WH_COMPONENT(TeleporterHitEnter, Teleporter)
  public:
    void Update() override;
};

}  // namespace wh
