// Teleporter and TeleporterHitEnter: see the header.
#include "items/teleporter.h"

#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "common/physics.h"
#include "common/registry.h"
#include "common/render.h"
#include "common/scene.h"
#include "common/ui.h"
#include "control/player_manager.h"
#include "menus/black_fade.h"

namespace wh {

WH_REGISTER_COMPONENT(Teleporter);
WH_REGISTER_COMPONENT(TeleporterHitEnter);

void Teleporter::Describe(ClassBuilder& d) {
    d.Field("skin", &Teleporter::skin)
        .Field("DoorName", &Teleporter::DoorName)
        .Field("SceneNameToGo", &Teleporter::SceneNameToGo)
        .Field("DoorID", &Teleporter::DoorID)
        .Field("SpawnOffset", &Teleporter::SpawnOffset)
        .Field("ShowGUI", &Teleporter::ShowGUI)
        .Field("entering", &Teleporter::entering)
        .Field("player", &Teleporter::player)
        .Op("Enter", &Teleporter::Enter);
}

void TeleporterHitEnter::Describe(ClassBuilder&) {}

void Teleporter::OnTriggerEnter(Collider& other) {
    SceneObject* o = other.gameObject();
    if (!o || !o->GetComponent<PlayerManager>()) return;
    entering = true;
    player = o;
}

void Teleporter::Enter() {
    SceneObject* who = player.get();
    if (!who || SceneNameToGo.empty()) return;
    Scene& s = scene();
    BlackFade* fade = s.FindFirst<BlackFade>();
    if (!s.FindFirst<PlayerManager>() || !fade) return;
    fade->Fade(1, 0);

    if (SceneNameToGo != s.name()) {
        // Only a scene that is in the scene list: a misspelt name fades and
        // stays, rather than starting a load that cannot happen.
        if (engine().sceneList().empty()) engine().LoadSceneList();
        if (engine().FindScene(SceneNameToGo))
            sceneToLoad_ = SceneNameToGo;
        else
            Log::Warn("door " + object().Path() + ": no scene named '" + SceneNameToGo + "'");
        return;
    }
    who->SetPosition(position() + SpawnOffset);
}

Rect Teleporter::ButtonRect(Vec2 screenPoint, float screenHeight, float unit, float pixelRatio) {
    const float w = 150 * unit, h = std::max(30 * unit, kMinButtonPoints * pixelRatio);
    return {screenPoint.x - w / 2, screenHeight - screenPoint.y, w, h};
}

void Teleporter::OnGUI() {
    if (skin) Gui::SetSkin(skin);
    SceneObject* who = player.get();
    if (!entering || !who) return;
    if (Vec3::Distance(who->position(), position()) > kLeaveDistance) entering = false;
    if (!ShowGUI) return;
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    const Vec3 sp = cam->WorldToScreenPoint(position() + Vec3{0, 2, 0});
    if (sp.z <= 0) return;  // behind the camera: no button in the air
    // Sized as the HUD is, its label too, so it reads and presses on a phone.
    const InputState& in = engine().input();
    const float unit = HudUnit(in);
    GuiStyle style = Gui::skin().button;
    style.fontSize = std::max(1, static_cast<int>(std::lround(style.fontSize * unit)));
    const Rect r = ButtonRect({sp.x, sp.y}, static_cast<float>(Gui::screenHeight()), unit, in.pixelRatio());
    if (Gui::Button(r, ButtonLabel(), style)) {
        Enter();
        return;
    }
    // Keys and the gamepad press the shown button too, unless a window
    // (the pause menu, a task) owns the screen.
    if (IsModalOpen(scene())) return;
    for (const char* key : kEnterKeys)
        if (engine().input().GetKeyDown(key)) {
            Enter();
            return;
        }
}

// The load is asked for in the frame after the door was entered, from the
// frame step: the screen is black by then and the load request comes before
// the fade draws, so the loading picture is on screen while the scene loads.
void Teleporter::Update() {
    if (sceneToLoad_.empty()) return;
    engine().LoadScene(sceneToLoad_);
    sceneToLoad_.clear();
}

void TeleporterHitEnter::Update() {
    Teleporter::Update();
    if (entering) Enter();
}

}  // namespace wh
