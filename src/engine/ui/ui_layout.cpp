// The UI layout read-out (see ui_layout.h).
#include "engine/ui/ui_layout.h"

#include "common/engine.h"
#include "common/joystick.h"
#include "common/ui.h"
#include "engine/core/state_dump.h"

namespace wh {

// Reads the scene's UI into JSON without changing it, with positions and sizes in points rather
// than pixels. The draw order is taken once: it gives the topmost modal window first, then the
// widgets in the same order, so an index tells what lies under that window. Joysticks are listed
// separately at the end.
Json DumpUiLayout(Scene& scene) {
    const InputState& in = scene.engine().input();
    const float pr = in.pixelRatio();
    const Vec2 screen = in.screenSize();
    const auto paths = ObjectPaths(scene);
    // Screen pixels (origin bottom-left) to points from the top-left.
    auto points = [&](Rect r) {
        // At ratio 2 on a screen 1440 pixels high, a rectangle at y 100 and 200 high has its top
        // at (1440 - 100 - 200) / 2 = 570 points.
        return Json::array({r.x / pr, (screen.y - r.y - r.height) / pr, r.width / pr, r.height / pr});
    };
    Json j;
    j["scene"] = scene.name();
    j["screen"] = Json::array({screen.x / pr, screen.y / pr});
    j["pixelRatio"] = pr;
    const InputDevice d = in.lastDevice();
    j["lastDevice"] = d == InputDevice::Touch ? "touch" : d == InputDevice::Pad ? "pad" : "keys";
    const ScreenInsets& ins = in.safeInsets();
    j["insets"] = {{"left", ins.left / pr},
                   {"right", ins.right / pr},
                   {"top", ins.top / pr},
                   {"bottom", ins.bottom / pr}};
    const std::vector<SceneObject*> objs = UiDrawOrder(scene);
    int modal = -1;
    // Searched from the end, so the last modal window in draw order wins.
    for (int i = static_cast<int>(objs.size()) - 1; i >= 0 && modal < 0; --i) {
        ModalWindow* m = objs[i]->GetComponent<ModalWindow>();
        if (m && m->enabled()) modal = i;
    }
    // Null when no modal window is open.
    j["modal"] = modal >= 0 ? Json(paths.at(objs[modal])) : Json();
    Json widgets = Json::array();
    for (int i = 0; i < static_cast<int>(objs.size()); ++i) {
        SceneObject* o = objs[i];
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        float scale = 1;
        const Rect r = rt->ScreenRect(screen, pr, ins, &scale);
        Json w;
        w["path"] = paths.at(o);
        w["rect"] = points(r);
        // With the modal at index 5, widgets 0 to 4 are covered; with none, modal is -1 and
        // nothing is.
        w["covered"] = i < modal;
        Text* t = o->GetComponent<Text>();
        if (t && t->enabled() && !t->text.empty()) {
            w["text"] = t->text;
            // Canvas units to pixels to points: size 24 at scale 3 and ratio 2 is 36.
            w["fontSize"] = t->fontSize * scale / pr;
        }
        Button* b = o->GetComponent<Button>();
        if (b && b->enabled()) {
            w["button"] = true;
            w["interactable"] = b->interactable;
        }
        Image* img = o->GetComponent<Image>();
        if (img && img->enabled() && img->activeSprite() == "circle") w["round"] = true;
        RawImage* raw = o->GetComponent<RawImage>();
        // A fully transparent image is no panel; a raw image counts whatever its alpha.
        if ((img && img->enabled() && img->color.a > 0) || (raw && raw->enabled())) w["panel"] = true;
        widgets.push_back(std::move(w));
    }
    j["widgets"] = std::move(widgets);
    Json sticks = Json::array();
    for (VirtualJoystick* s : scene.FindAll<VirtualJoystick>()) {
        // A centre is a point, so its flip to top-left subtracts no height.
        const Vec2 c = s->ScreenCenter();
        sticks.push_back({{"path", paths.at(&s->object())},
                          {"centre", Json::array({c.x / pr, (screen.y - c.y) / pr})},
                          {"radius", s->ScreenRadius() / pr},
                          {"visible", s->visible}});
    }
    j["sticks"] = std::move(sticks);
    return j;
}

}  // namespace wh
