// A self-contained radar drawn in the immediate GUI: a square panel in a
// corner (or along an edge) of the screen on which every active object with
// one of the tracked tags shows as that tag's icon, placed by its horizontal
// offset from the player (world +x right, +z up, Scale world units per
// pixel). Heading up (MapRotation) turns the icons and background by the
// radar object's yaw; north up turns the centre compass instead.
//
//   { "type": "RadarSystem", "PositionAlignment": "RightTop", "Size": 240,
//     "EnemyTag": ["Enemy", "Collectible"], "Navtexture": ["icon_enemy", "icon_collectible"],
//     "NavBG": "radar_bg", "NavCompass": "icon_player", "MapRotation": true }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

enum class Alignment1 : int32_t {
    None = 0,
    LeftTop = 1,
    RightTop = 2,
    LeftBot = 3,
    RightBot = 4,
    MiddleTop = 5,
    MiddleBot = 6
};
}  // namespace wh
WH_ENUM_NAMES(wh::Alignment1, "None", "LeftTop", "RightTop", "LeftBot", "RightBot", "MiddleTop", "MiddleBot")
namespace wh {

class RadarSystem : public Component {
    WH_COMPONENT(RadarSystem, Component)
  public:
    Vec2 inposition{0, 0};
    float Size = 400;
    float Distance = 100;
    float Alpha = 0.5f;
    std::vector<std::string> Navtexture;
    std::vector<std::string> EnemyTag;
    std::string NavCompass;
    std::string NavBG;
    Vec2 PositionOffset{0, 0};
    float Scale = 1;
    Alignment1 PositionAlignment = Alignment1::None;
    bool MapRotation = false;
    Ref<SceneObject> Player;
    bool Show = true;
    Color ColorMult = Color::White();

    Vec2 ConvertToNavPosition(Vec3 pos) const;
    void DrawNav(const std::vector<SceneObject*>& enemylists, const std::string& navtexture);
    // The panel's layout for a screen of w x h whole pixels (what Update does).
    void Layout(int w, int h);
    Vec2 Centre() const { return inposition + Vec2{Size / 2, Size / 2}; }

    void Update() override;
    void OnGUI() override;
};

}  // namespace wh
