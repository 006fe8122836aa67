// BinnacleScript and BinnacleTrackedObjectScript: the minimap's registry of
// tracked objects, the icon placement, the map camera and the compass turn.
#include "overlays/binnacle_script.h"

#include <cmath>

#include "common/log.h"
#include "common/scene.h"

namespace wh {

// Turns world positions into a minimap. A static registry pairs owners with icons; tracked objects
// enter it in their Start and leave it in OnDestroy, while a panel's Start supplies the fallback
// template. Each frame the panel moves the icons, then the map camera, then the compass objects,
// with MarkerOffset doing the bearing maths for the icons. Panels share the registry, so two of
// them would move the same icons.
WH_REGISTER_COMPONENT(BinnacleScript);
WH_REGISTER_COMPONENT(BinnacleTrackedObjectScript);

Ref<Image> BinnacleScript::fallbackMarkerImage;
std::vector<RadarObject> BinnacleScript::radarMarkers;

void BinnacleScript::Describe(ClassBuilder& d) {
    d.Field("player", &BinnacleScript::player)
        .Field("playerCamera", &BinnacleScript::playerCamera)
        .Field("miniMapCamera", &BinnacleScript::miniMapCamera)
        .Field("defaulMarkerImage", &BinnacleScript::defaulMarkerImage)
        .Field("radarRadius", &BinnacleScript::radarRadius)
        .Field("markerCompassing", &BinnacleScript::markerCompassing)
        .Field("northModifier", &BinnacleScript::northModifier)
        .Field("compassingObjects", &BinnacleScript::compassingObjects)
        .Field("reverseCompassingObjects", &BinnacleScript::reverseCompassingObjects)
        .Field("radarLayer", &BinnacleScript::radarLayer);
}

void BinnacleTrackedObjectScript::Describe(ClassBuilder& d) {
    d.Field("radarMarkerImage", &BinnacleTrackedObjectScript::radarMarkerImage);
}

// The template is copied into the owner's scene, so the entry gets an icon of its own that
// RemoveRadarObject can destroy. Registering an owner twice adds two entries. An owner without an
// image is entered only if a panel's Start has set the fallback by then; nothing here retries
// later.
void BinnacleScript::RegisterRadarObject(SceneObject* owner, Image* image) {
    if (!owner) return;
    Image* templ = image ? image : fallbackMarkerImage.get();
    // Without an icon of its own or a default one there is nothing to show;
    // the panel's set-up warns of this.
    if (!templ) return;
    SceneObject* copy = owner->scene()->Instantiate(&templ->object());
    if (!copy) return;
    RadarObject r;
    r.owner = owner;
    r.icon = copy->GetComponent<Image>();
    radarMarkers.push_back(r);
}

// Rebuilds the list rather than erasing while looping, and drops every entry of the owner, so one
// call also undoes a double registration. The icon's object is destroyed with its entry.
void BinnacleScript::RemoveRadarObject(SceneObject* owner) {
    std::vector<RadarObject> kept;
    kept.reserve(radarMarkers.size());
    for (RadarObject& r : radarMarkers) {
        if (r.owner.get() == owner) {
            if (Image* icon = r.icon.get()) icon->scene().Destroy(icon->gameObject());
            continue;
        }
        kept.push_back(r);
    }
    radarMarkers = std::move(kept);
}

void BinnacleScript::Start() {
    if (defaulMarkerImage)
        fallbackMarkerImage = defaulMarkerImage;
    else
        Log::Error(
            "RADAR: You need to an image to the \"Default Marker Image\" public variable, it can be an image "
            "file or a rect mould.\n You must do this or any tracked object without a custom marker will not "
            "display");
    if (!player) Log::Error("RADAR: You must assign a player!");
    if (!playerCamera) Log::Error("RADAR: You must assign a playerCamera!");
    radarLayer = object().Find("__RadarLayer");
}

void BinnacleScript::Update() {
    DrawRadarMarkers();
    MiniMapPositioning();
    for (auto& o : compassingObjects) Compassing(o.get(), false);
    for (auto& o : reverseCompassingObjects) Compassing(o.get(), true);
}

// Needs a player and a non-zero radarRadius, and ignores height. With radius 20, northModifier 0
// and a north-up panel of 220 x 220, an object 10 units due north has angle 0 - 270, cosine 0,
// sine 1 and k 0.5, giving (0, 55). One 10 units due east has angle 90 - 270 = -180, giving (55,
// 0).
Vec2 BinnacleScript::MarkerOffset(Vec3 o, float w, float h) const {
    const Vec3 p = player->position();
    const Vec3 delta = o - p;
    const float dist = Vec2::Distance({p.x, p.z}, {o.x, o.z});
    float angle = std::atan2(delta.x, delta.z) * 57.29578f - 270;
    if (markerCompassing)
        angle = angle - player->eulerAngles().y + northModifier;
    else
        angle = angle + northModifier;
    const float rad = angle * 0.017453292f;
    const float k = dist / radarRadius;
    return {k * std::cos(rad) * w * -0.5f, k * std::sin(rad) * h * 0.5f};
}

void BinnacleScript::DrawRadarMarkers() {
    // A radius of 0 or less would put every icon at an infinite offset; the
    // icons stay where they were until the radius is usable.
    if (!player || !(radarRadius > 0)) return;
    RectTransform* panel = GetComponent<RectTransform>();
    const Rect rect = panel ? panel->rect() : Rect{0, 0, 0, 0};
    SceneObject* layer = radarLayer.get();
    for (RadarObject& r : radarMarkers) {
        // An owner or icon that went away without unregistering is skipped.
        SceneObject* owner = r.owner.get();
        Image* icon = r.icon.get();
        if (!owner || !icon) continue;
        SceneObject& io = icon->object();
        // A hidden object (a later task's item) shows no marker until it shows.
        if (io.activeSelf() != owner->activeInHierarchy()) io.SetActive(owner->activeInHierarchy());
        if (io.parent() != layer) io.SetParent(layer, true);
        const Vec2 off = MarkerOffset(owner->position(), rect.width, rect.height);
        // The UI lays the icon out by its RectTransform (canvas units from the
        // layer's centre); the transform carries the same offset.
        if (RectTransform* rt = io.GetComponent<RectTransform>()) {
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->anchoredPosition = off;
        }
        const Vec3 base = layer ? layer->position() : Vec3{};
        io.SetPosition(base + Vec3{off.x, off.y, 0});
    }
}

void BinnacleScript::MiniMapPositioning() {
    if (!player || !miniMapCamera) return;
    SceneObject& cam = miniMapCamera->object();
    if (cam.parent() != player.get()) cam.SetParent(player.get(), true);
    const Vec3 p = player->position();
    cam.SetPosition({p.x, 25, p.z});
    miniMapCamera->orthographicSize = radarRadius;
    // Subtracting northModifier here matches adding it in MarkerOffset. Heading up with yaw 30 and
    // northModifier 10, the camera turns to 20, and an object at bearing 20 gets angle 20 - 270 -
    // 30 + 10 = -270, straight above the centre.
    const float y = markerCompassing ? player->eulerAngles().y - northModifier : -northModifier;
    cam.SetRotation(Quat::Euler(90, y, 0));
}

// With yaw 90 and northModifier 0, an unreversed object turns 90 degrees about +Z. That takes a
// mark at the top to the left, where a heading-up map puts objects to the north.
void BinnacleScript::Compassing(SceneObject* o, bool reversed) {
    if (!o || !player) return;
    o->SetRotation(
        Quat::AngleAxis(player->eulerAngles().y - northModifier, reversed ? Vec3{0, 0, -1} : Vec3{0, 0, 1}));
}

void BinnacleTrackedObjectScript::Start() {
    BinnacleScript::RegisterRadarObject(gameObject(), radarMarkerImage.get());
}

void BinnacleTrackedObjectScript::OnDestroy() {
    BinnacleScript::RemoveRadarObject(gameObject());
}

}  // namespace wh
