// The carousel's swipe (see carousel_swipe.h).
#include "menus/carousel_swipe.h"

#include <cmath>

#include "common/engine.h"
#include "common/registry.h"
#include "common/scene.h"
#include "common/ui.h"

namespace wh {

namespace {
// Does the point lie on a shown button (an arrow, PLAY, BACK...)? Those keep
// their taps; a swipe starts anywhere else.
bool OnAButton(Scene& scene, Vec2 p) {
    for (Button* b : scene.FindAll<Button>()) {
        RectTransform* rt = b->GetComponent<RectTransform>();
        if (b->isActiveAndEnabled() && rt && rt->ScreenRect().Contains(p)) return true;
    }
    return false;
}
}  // namespace

WH_REGISTER_COMPONENT(CarouselSwipe);
void CarouselSwipe::Describe(ClassBuilder& d) {
    d.Field("Menu", &CarouselSwipe::Menu)
        .Field("Panel", &CarouselSwipe::Panel)
        .Field("MinSwipe", &CarouselSwipe::MinSwipe);
}

void CarouselSwipe::Update() {
    const InputState& in = engine().input();
    SceneObject* panel = Panel.get();
    MenuUI* menu = Menu.get();
    if (!menu || !panel || !panel->activeInHierarchy() || IsModalOpen(scene())) {
        finger_ = kNoFinger;
        return;
    }
    for (const Touch& t : in.touches()) {
        if (finger_ == kNoFinger && t.phase == TouchPhase::Began && !OnAButton(scene(), t.position)) {
            finger_ = t.fingerId;
            start_ = t.position;
        }
        if (t.fingerId != finger_) continue;
        if (t.phase == TouchPhase::Canceled) {
            finger_ = kNoFinger;
        } else if (t.phase == TouchPhase::Ended) {
            finger_ = kNoFinger;
            const Vec2 d = t.position - start_;
            // Mostly sideways and long enough: a swipe, not a tap or a drag up.
            if (std::fabs(d.x) >= MinSwipe * HudUnit(in) && std::fabs(d.x) > 2 * std::fabs(d.y)) {
                if (d.x < 0)
                    menu->CharacterPlus();
                else
                    menu->CharacterMinus();
            }
        }
    }
    // The finger left without an end (focus lost): forget it.
    if (finger_ != kNoFinger && !in.FindTouch(finger_)) finger_ = kNoFinger;
}

}  // namespace wh
