// The minimap panel. BinnacleScript sits on a UI panel (a RectTransform with
// a size) and every frame places one icon per tracked object on it, keeps a
// top-down orthographic map camera above the player and turns the compass
// objects. Tracked objects register in a registry shared by the whole run
// (RadarObject entries), so they may register before or after the panel
// exists; BinnacleTrackedObjectScript does it for an object.
//
//   Canvas/Minimap         RectTransform 220x220 + BinnacleScript + RectMask2D
//     MapView              RawImage of the map camera's texture
//     __RadarLayer         RectTransform at the centre: parent of every icon
//
// An icon's offset from the panel's centre is k * (-W/2 cos a, H/2 sin a)
// with k = distance / radarRadius and a = bearing - 270 (less the player's
// yaw when heading up, plus northModifier), in the panel's own units (the
// canvas's reference pixels): north up, an object due north sits straight
// above the centre and one due east to its right; one farther than
// radarRadius lies beyond the edge, where a RectMask2D clips it.
#pragma once

#include <vector>

#include "common/object.h"
#include "common/render.h"
#include "common/ui.h"

namespace wh {

// A tracked object and its icon on the panel.
class RadarObject {
  public:
    Ref<Image> icon;
    Ref<SceneObject> owner;
};

class BinnacleScript : public Component {
    WH_COMPONENT(BinnacleScript, Component)
  public:
    Ref<SceneObject> player;        // the player's character; centre of the map
    Ref<SceneObject> playerCamera;  // required by the set-up check only
    Ref<Camera> miniMapCamera;      // renders the map picture; optional
    Ref<Image> defaulMarkerImage;   // icon template for objects without their own
    static Ref<Image> fallbackMarkerImage;
    float radarRadius = 20;
    bool markerCompassing = true;  // true: heading up; false: north up
    float northModifier = 0;       // degrees added to the map's north
    std::vector<Ref<SceneObject>> compassingObjects;
    std::vector<Ref<SceneObject>> reverseCompassingObjects;
    static std::vector<RadarObject> radarMarkers;
    Ref<SceneObject> radarLayer;  // the child "__RadarLayer", found before the first frame

    static void RegisterRadarObject(SceneObject* radarMarker_owner, Image* radarMarker_image);
    static void RemoveRadarObject(SceneObject* radarMarker_owner);

    void DrawRadarMarkers();
    void MiniMapPositioning();
    void Compassing(SceneObject* compassingObject, bool reversed);

    // The offset of an object's icon from the radar layer for a panel of
    // w x h units (the placement DrawRadarMarkers makes).
    Vec2 MarkerOffset(Vec3 objectPosition, float w, float h) const;

    void Start() override;
    void Update() override;
};

// Marks its object as tracked on the minimap, with its own icon template or
// the panel's default one.
class BinnacleTrackedObjectScript : public Component {
    WH_COMPONENT(BinnacleTrackedObjectScript, Component)
  public:
    Ref<Image> radarMarkerImage;

    void Start() override;
    void OnDestroy() override;
};

}  // namespace wh
