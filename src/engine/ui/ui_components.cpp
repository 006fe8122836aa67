// The retained UI's components: descriptions, layout math and the button's
// press/release logic (see ui.h). Drawing and hit tests are in ui_module.cpp.
#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/log.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/core/current_engine.h"

namespace wh {

// ---- Canvas ------------------------------------------------------------------

WH_REGISTER_COMPONENT(Canvas);
void Canvas::Describe(ClassBuilder& d) {
    d.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
    float m = mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
    Engine* e = CurrentEngine();
    return ScaleFactor(e ? e->input().screenSize() : Vec2{1280, 720});
}

// ---- RectTransform ---------------------------------------------------------------

WH_REGISTER_COMPONENT(RectTransform);
void RectTransform::Describe(ClassBuilder& d) {
    d.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
// The rectangle of an object in canvas units (origin bottom-left of the
// canvas), and the canvas scale.
Rect LayoutRect(const SceneObject* o, Vec2 screen, float& scale) {
    if (!o) {
        scale = 1;
        return {0, 0, screen.x, screen.y};
    }
    if (Canvas* c = o->GetComponent<Canvas>()) {
        scale = c->ScaleFactor(screen);
        return {0, 0, screen.x / scale, screen.y / scale};
    }
    Rect p = LayoutRect(o->parent(), screen, scale);
    RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) return p;
    float w = p.width * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x;
    float h = p.height * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y;
    float ax = p.x + p.width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x);
    float ay = p.y + p.height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y);
    float px = ax + rt->anchoredPosition.x, py = ay + rt->anchoredPosition.y;
    Vec3 s = o->localScale();
    w *= s.x;
    h *= s.y;
    return {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
}
Vec2 ScreenOf(const Component& c) {
    Scene* s = c.gameObject() ? c.gameObject()->scene() : nullptr;
    if (s) return s->engine().input().screenSize();
    Engine* e = CurrentEngine();
    return e ? e->input().screenSize() : Vec2{1280, 720};
}
}  // namespace

Rect RectTransform::rect() const {
    float scale;
    Rect r = LayoutRect(gameObject(), ScreenOf(*this), scale);
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Rect RectTransform::ScreenRect(Vec2 screen, float* canvasScale) const {
    float scale = 1;
    Rect r = LayoutRect(gameObject(), screen, scale);
    if (canvasScale) *canvasScale = scale;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

Rect RectTransform::ScreenRect() const {
    return ScreenRect(ScreenOf(*this));
}

float RectTransform::CanvasScale() const {
    float scale = 1;
    LayoutRect(gameObject(), ScreenOf(*this), scale);
    return scale;
}

// ---- Image, RawImage, Text -----------------------------------------------------------

WH_REGISTER_COMPONENT(Image);
void Image::Describe(ClassBuilder& d) {
    d.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("fillAmount", &Image::fillAmount);
}

WH_REGISTER_COMPONENT(RawImage);
void RawImage::Describe(ClassBuilder& d) {
    d.Field("texture", &RawImage::texture)
        .Field("color", &RawImage::color)
        .Field("uvRect", &RawImage::uvRect);
}

WH_REGISTER_COMPONENT(Text);
void Text::Describe(ClassBuilder& d) {
    d.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("outline", &Text::outline)
        .Field("shadow", &Text::shadow)
        .Field("effectColor", &Text::effectColor)
        .Field("effectDistance", &Text::effectDistance);
}

// ---- Slider ----------------------------------------------------------------------------

WH_REGISTER_COMPONENT(Slider);
void Slider::Describe(ClassBuilder& d) {
    d.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value_)
        .Field("fillColor", &Slider::fillColor)
        .Field("backgroundColor", &Slider::backgroundColor)
        .Field("fillSprite", &Slider::fillSprite)
        .Field("backgroundSprite", &Slider::backgroundSprite)
        .Field("interactable", &Slider::interactable)
        .Op("SetValue", &Slider::SetValue);
}

void Slider::SetValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    value_ = mathf::Clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t));
}

Rect Slider::FillScreenRect() const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    Rect r = rt->ScreenRect();
    r.width *= normalizedValue();
    return r;
}

// ---- Button ----------------------------------------------------------------------------

WH_REGISTER_COMPONENT(RectMask2D);
void RectMask2D::Describe(ClassBuilder&) {}

WH_REGISTER_COMPONENT(ModalWindow);
void ModalWindow::Describe(ClassBuilder& d) {
    d.Field("shade", &ModalWindow::shade);
}

bool IsModalOpen(Scene& scene) {
    for (ModalWindow* m : scene.FindAll<ModalWindow>())
        if (m->isActiveAndEnabled()) return true;
    return false;
}

WH_REGISTER_COMPONENT(Button);
void Button::Describe(ClassBuilder& d) {
    d.Field("interactable", &Button::interactable)
        .Field("onPress", &Button::onPress)
        .Field("onRelease", &Button::onRelease)
        .Field("onClick", &Button::onClick)
        .Field("keys", &Button::keys)
        .Field("action", &Button::action)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Op("SetInteractable", &Button::SetInteractable);
}

void Button::SetInteractable(bool on) {
    interactable = on;
}

Color Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::FirePress() {
    for (const OpBinding& b : onPress) b.Invoke();
    if (onPressCallback) onPressCallback();
}

void Button::FireRelease(bool click) {
    // The bindings may hide or remove this button: copy what is needed first.
    Ref<Button> self(this);
    for (const OpBinding& b : onRelease) b.Invoke();
    if (self && onReleaseCallback) onReleaseCallback();
    if (self && click) {
        for (const OpBinding& b : onClick) b.Invoke();
        if (self && onClickCallback) onClickCallback();
    }
}

bool Button::TouchBegan(int fingerId, Vec2) {
    if (!interactable || !isActiveAndEnabled() || isPressed()) return false;
    pressedFinger_ = fingerId;
    FirePress();
    return true;
}

void Button::TouchEnded(int fingerId, Vec2 screen, bool canceled) {
    if (pressedFinger_ != fingerId) return;
    pressedFinger_ = kNotPressed;
    bool inside = false;
    if (RectTransform* rt = GetComponent<RectTransform>()) inside = rt->ScreenRect().Contains(screen);
    // A press that began while usable always gets its release, even if the
    // button became unusable meanwhile (a held drink press ends on release).
    FireRelease(inside && !canceled && interactable);
}

void Button::ScriptPress() {
    if (!interactable || isPressed()) return;
    pressedFinger_ = kScriptFinger;
    FirePress();
}

void Button::ScriptRelease() {
    if (pressedFinger_ != kScriptFinger) return;
    pressedFinger_ = kNotPressed;
    FireRelease(interactable);
}

bool Button::KeyPress() {
    if (!interactable || !isActiveAndEnabled() || isPressed()) return false;
    pressedFinger_ = kKeyFinger;
    FirePress();
    return true;
}

void Button::KeyRelease() {
    if (pressedFinger_ != kKeyFinger) return;
    pressedFinger_ = kNotPressed;
    FireRelease(interactable);
}

void Button::OnDisable() {
    // Hidden while held: the press is dropped without a release, as a touch
    // can no longer reach it.
    pressedFinger_ = kNotPressed;
}

}  // namespace wh
