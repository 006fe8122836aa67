// FloatingText and Floating3D: fading labels and their ballistic drift.
#include "overlays/floating_text.h"

#include "common/clock.h"
#include "common/engine.h"
#include "common/render.h"
#include "common/scene.h"
#include "common/ui.h"

namespace wh {

// Draws a timed label and, separately, drifts an object. FloatingText schedules its object's
// removal in Start, works out alpha and position in Update and paints them in OnGUI. Floating3D
// moves the object, which a Position3D label follows through the camera.
WH_REGISTER_COMPONENT(FloatingText);
WH_REGISTER_COMPONENT(Floating3D);

void FloatingText::Describe(ClassBuilder& d) {
    d.Field("CustomSkin", &FloatingText::CustomSkin)
        .Field("Text", &FloatingText::Text)
        .Field("LifeTime", &FloatingText::LifeTime)
        .Field("FadeEnd", &FloatingText::FadeEnd)
        .Field("TextColor", &FloatingText::TextColor)
        .Field("Position3D", &FloatingText::Position3D)
        .Field("Position", &FloatingText::Position)
        .Field("FontSize", &FloatingText::FontSize)
        .Field("alpha", &FloatingText::alpha)
        .Field("timeTemp", &FloatingText::timeTemp);
}

void Floating3D::Describe(ClassBuilder& d) {
    d.Field("PositionMult", &Floating3D::PositionMult)
        .Field("PositionDirection", &Floating3D::PositionDirection)
        .Field("positionTemp", &Floating3D::positionTemp);
}

// Screen points count y from the bottom and the GUI from the top: on a screen 1080 high, y 900
// becomes 180. Without a main camera the last position stays.
void FloatingText::FollowObject() {
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    const Vec3 s = cam->WorldToScreenPoint(object().position());
    // A point behind the camera would project mirrored onto the screen; the
    // label is not drawn while its point is there.
    behindCamera_ = s.z < 0;
    Position = {s.x, engine().input().screenSize().y - s.y};
}

void FloatingText::Start() {
    timeTemp = clock().time();
    scene().Destroy(gameObject(), LifeTime);
    if (Position3D) FollowObject();
}

void FloatingText::Update() {
    const double time = clock().time();
    if (FadeEnd) {
        const double e = timeTemp + LifeTime - 1;
        if (time >= e) alpha = 1 - static_cast<float>(time - e);
    } else {
        alpha = 1 - (1 / LifeTime) * clock().Since(timeTemp);
    }
    if (Position3D) FollowObject();
}

void FloatingText::OnGUI() {
    if (Position3D && behindCamera_) return;
    // The GUI pass draws over the HUD; a label of play belongs under the
    // windows, so none is drawn while a window owns the screen (its time runs
    // on all the same).
    if (IsModalOpen(scene())) return;
    const Color tint = Gui::color();
    Gui::SetColor({tint.r, tint.g, tint.b, alpha});
    if (CustomSkin) Gui::SetSkin(CustomSkin);
    GuiStyle& label = Gui::skin().label;
    label.fontSize = FontSize;
    const Vec2 size = Gui::CalcSize(Text, label);
    const Rect r{Position.x - 0.5f * size.x, Position.y, size.x, size.y};
    label.textColor = TextColor;
    Gui::Label(r, Text);
}

void Floating3D::Start() {
    positionTemp = object().position();
}

void Floating3D::Update() {
    const float dt = clock().deltaTime();
    // The point moves before its velocity changes: velocity 3, acceleration -1.5 and a step of 0.5
    // raise it by 1.5, then leave velocity 2.25.
    positionTemp += PositionDirection * dt;
    PositionDirection += PositionMult * dt;
    object().SetPosition(Vec3::Lerp(object().position(), positionTemp, 0.5f));
}

}  // namespace wh
