// RadarSystem: the immediate-GUI radar's layout and drawing.
#include "overlays/radar_system.h"

#include <algorithm>

#include "common/engine.h"
#include "common/gui.h"
#include "common/scene.h"

namespace wh {

// Draws a radar of tagged objects around a player in the immediate GUI. Update runs Layout, which
// fills in a missing Player, corrects Scale and sets the panel's corner; OnGUI then looks up each
// tag's objects and hands them to DrawNav. DrawNav filters them by range and places the rest
// through ConvertToNavPosition, which relies on the Scale that Layout has made positive.
WH_REGISTER_COMPONENT(RadarSystem);

void RadarSystem::Describe(ClassBuilder& d) {
    d.Field("inposition", &RadarSystem::inposition)
        .Field("Size", &RadarSystem::Size)
        .Field("Distance", &RadarSystem::Distance)
        .Field("Alpha", &RadarSystem::Alpha)
        .Field("Navtexture", &RadarSystem::Navtexture)
        .Field("EnemyTag", &RadarSystem::EnemyTag)
        .Field("NavCompass", &RadarSystem::NavCompass)
        .Field("NavBG", &RadarSystem::NavBG)
        .Field("PositionOffset", &RadarSystem::PositionOffset)
        .Field("Scale", &RadarSystem::Scale)
        .Field("PositionAlignment", &RadarSystem::PositionAlignment)
        .Field("MapRotation", &RadarSystem::MapRotation)
        .Field("Player", &RadarSystem::Player)
        .Field("Show", &RadarSystem::Show)
        .Field("ColorMult", &RadarSystem::ColorMult);
}

// PositionOffset is added to the chosen corner, or is itself the corner for None. On a 1920 x 1080
// screen with Size 200, RightBot and an offset of (-10, -10) give (1720, 880) and then (1710,
// 870).
void RadarSystem::Layout(int w, int h) {
    if (!Player) Player = gameObject();
    if (Scale <= 0) Scale = 1;
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float half = static_cast<float>(w / 2);  // whole-pixel division
    Vec2 c;
    switch (PositionAlignment) {
        case Alignment1::None:
            inposition = PositionOffset;
            return;
        case Alignment1::LeftTop:
            c = {0, 0};
            break;
        case Alignment1::RightTop:
            c = {W - Size, 0};
            break;
        case Alignment1::LeftBot:
            c = {0, H - Size};
            break;
        case Alignment1::RightBot:
            c = {W - Size, H - Size};
            break;
        case Alignment1::MiddleTop:
            c = {half - Size * 0.5f, Size};
            break;
        case Alignment1::MiddleBot:
            c = {half - Size * 0.5f, H - Size};
            break;
        default:
            return;  // a value outside the list keeps the last placement
    }
    inposition = c + PositionOffset;
}

void RadarSystem::Update() {
    const Vec2 screen = engine().input().screenSize();
    Layout(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// Scale is world units per GUI unit, and z is negated because GUI y grows downwards. With Size
// 200, Scale 2 and the corner at (0, 0), an object 40 east and 20 north of the player lands at
// ((40 + 200) / 2, (200 - 20) / 2) = (120, 90).
Vec2 RadarSystem::ConvertToNavPosition(Vec3 pos) const {
    if (!Player) return {0, 0};
    const Vec3 p = Player->position();
    return {inposition.x + ((pos.x - p.x) + Size * Scale * 0.5f) / Scale,
            inposition.y + (Size * Scale * 0.5f - (pos.z - p.z)) / Scale};
}

void RadarSystem::DrawNav(const std::vector<SceneObject*>& objects, const std::string& navtexture) {
    if (!Player) return;
    const Vec3 p = Player->position();
    const Vec2 centre = Centre();
    const Vec2 ts = Gui::TextureSize(navtexture);
    const float halfWidth = static_cast<float>(static_cast<int>(ts.x) / 2);
    for (SceneObject* o : objects) {
        if (Vec3::Distance(p, o->position()) > Distance * Scale) continue;
        const Vec2 q = ConvertToNavPosition(o->position());
        // Keeps icons inside the round face: with Size 200 and a texture 16 wide, the icon's
        // centre must lie less than 92 from the radar's centre.
        if (!(Vec2::Distance(q, centre) + halfWidth < Size * 0.5f)) continue;
        // Icons shrink when Scale exceeds 1 but do not grow below it: 16 pixels become 8 at Scale
        // 2 and stay 16 at 0.5.
        const float s = std::max(Scale, 1.0f);
        const float w = ts.x / s, h = ts.y / s;
        Gui::DrawTexture({q.x - w * 0.5f, q.y - h * 0.5f, w, h}, navtexture);
    }
}

void RadarSystem::OnGUI() {
    if (!Show) return;
    Gui::SetColor({ColorMult.r, ColorMult.g, ColorMult.b, Alpha});
    // The yaw comes from the radar's own object, while positions are relative to Player; the two
    // are one object when Player was left unset.
    const float yaw = object().eulerAngles().y;
    const Vec2 centre = Centre();
    if (MapRotation) Gui::RotateAroundPivot(-yaw, centre);
    // A tag without an icon texture of its own is left out rather than read
    // past the end of the texture list.
    const size_t tags = std::min(EnemyTag.size(), Navtexture.size());
    for (size_t i = 0; i < tags; ++i) {
        const std::vector<SceneObject*> found = scene().FindObjectsWithTag(EnemyTag[i]);
        DrawNav(found, Navtexture[i]);
    }
    if (!NavBG.empty()) Gui::DrawTexture({inposition.x, inposition.y, Size, Size}, NavBG);
    Gui::RotateAroundPivot(yaw, centre);
    if (!NavCompass.empty()) {
        const Vec2 ts = Gui::TextureSize(NavCompass);
        Gui::DrawTexture({centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f, ts.x, ts.y}, NavCompass);
    }
}

}  // namespace wh
