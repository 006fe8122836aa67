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
// The Describe methods tie string names to members through the ClassBuilder; Op does the same for
// a method, such as the slider's SetValue.
void Canvas::Describe(ClassBuilder& d) {
    d.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

// Blends the width and height ratios as logarithms: a match of 0 follows the width, 1 the height.
// With a 1280x720 reference, 5120x1440 pixels at ratio 2 are 2560x720 points, so lw is 1 and lh is
// 0; a match of 0.5 gives 2^0.5, about 1.41, and times 2 about 2.83 pixels per unit.
float Canvas::ScaleFactor(Vec2 screen, float pixelRatio) const {
    const float pr = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
    // The divisions and logarithms below need positive sizes; without them one unit is one point.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return pr;
    const Vec2 points{screen.x / pr, screen.y / pr};
    float lw = std::log2(points.x / referenceResolution.x), lh = std::log2(points.y / referenceResolution.y);
    float m = mathf::Clamp01(matchWidthOrHeight);
    // The lower limit applies before the pixel ratio, so it means the same number of points on
    // dense and plain screens.
    return std::max(std::exp2(lw + (lh - lw) * m), kMinPoints) * pr;
}

// An object outside a scene uses the current engine's screen; with no engine at all, 1280x720
// stands in.
float Canvas::scaleFactor() const {
    Scene* s = gameObject() ? gameObject()->scene() : nullptr;
    Engine* e = s ? &s->engine() : CurrentEngine();
    if (!e) return ScaleFactor({1280, 720});
    return ScaleFactor(e->input().screenSize(), e->input().pixelRatio());
}

// Goes by height alone: 1440 pixels at ratio 2 are 720 points, so the unit is 2 pixels. It shares
// the canvas's lower limit in points.
float HudUnit(const InputState& input) {
    const float pr = input.pixelRatio();
    const float h = input.screenSize().y / pr;
    return std::max(h > 0 ? h / 720.0f : 1.0f, Canvas::kMinPoints) * pr;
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

WH_REGISTER_COMPONENT(CompactLayout);
void CompactLayout::Describe(ClassBuilder& d) {
    d.Field("maxWidth", &CompactLayout::maxWidth)
        .Field("maxHeight", &CompactLayout::maxHeight)
        .Field("anchorMin", &CompactLayout::anchorMin)
        .Field("anchorMax", &CompactLayout::anchorMax)
        .Field("pivot", &CompactLayout::pivot)
        .Field("anchoredPosition", &CompactLayout::anchoredPosition)
        .Field("sizeDelta", &CompactLayout::sizeDelta);
}

namespace {
// The screen a layout is for.
struct LayoutScreen {
    // Size and insets are in pixels; LayoutRect divides them by the scale to get canvas units.
    Vec2 size;
    float pixelRatio = 1;
    ScreenInsets insets;
};

// The values an object is laid out by: its RectTransform's, or its compact
// layout's on a small canvas.
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Goes by the anchors alone: a panel anchored from 0 to 1 on both axes counts even if its
// sizeDelta makes it smaller than its parent.
bool StretchesOverParent(const Placement& p) {
    return p.anchorMin.x <= 0 && p.anchorMin.y <= 0 && p.anchorMax.x >= 1 && p.anchorMax.y >= 1;
}
// The compact layout replaces all five values together; the two sources are never mixed. The
// canvas size must be in canvas units, as LayoutRect fills it in.
Placement PlacementOf(const SceneObject& o, const RectTransform& rt, Vec2 canvas) {
    const CompactLayout* c = o.GetComponent<CompactLayout>();
    if (c && c->enabled() && c->AppliesTo(canvas))
        return {c->anchorMin, c->anchorMax, c->pivot, c->anchoredPosition, c->sizeDelta};
    return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta};
}

// The rectangle of an object in canvas units (origin bottom-left of the
// canvas), the canvas scale and the canvas's size in its units.
Rect LayoutRect(const SceneObject* o, const LayoutScreen& screen, float& scale, Vec2& canvas) {
    // The climb passed the root without meeting a Canvas: the screen itself is the parent, one
    // unit to a pixel.
    if (!o) {
        scale = 1;
        canvas = screen.size;
        return {0, 0, screen.size.x, screen.size.y};
    }
    // The nearest Canvas ends the climb and fills the whole screen, so objects above it do not
    // affect the layout.
    if (Canvas* c = o->GetComponent<Canvas>()) {
        scale = c->ScaleFactor(screen.size, screen.pixelRatio);
        canvas = {screen.size.x / scale, screen.size.y / scale};
        return {0, 0, canvas.x, canvas.y};
    }
    const SceneObject* parent = o->parent();
    // The parent must come first: this call also sets scale and canvas, which the steps below
    // read.
    Rect p = LayoutRect(parent, screen, scale, canvas);
    RectTransform* rtc = o->GetComponent<RectTransform>();
    // An object without a RectTransform passes its parent's rectangle on to its children
    // unchanged.
    if (!rtc) return p;
    const Placement pl = PlacementOf(*o, *rtc, canvas);
    const Placement* rt = &pl;
    // Children of the canvas keep out of the notch and the rounded corners,
    // unless they cover the whole screen anyway.
    if (parent && parent->GetComponent<Canvas>() && !StretchesOverParent(pl)) {
        const ScreenInsets& in = screen.insets;
        const float l = in.left / scale, r = in.right / scale, b = in.bottom / scale, t = in.top / scale;
        // Anchors then work within the smaller area. At scale 2 a left inset of 88 pixels moves it
        // 44 units right and takes 44 off its width; insets larger than the parent leave a size of
        // 0, not a negative one.
        p = {p.x + l, p.y + b, std::max(0.0f, p.width - l - r), std::max(0.0f, p.height - b - t)};
    }
    // The size is the anchors' span plus sizeDelta. In a parent 1000 wide, anchors 0 to 1 with
    // sizeDelta -40 give 960; both anchors at 0.5 with sizeDelta 200 give 200.
    float w = p.width * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x;
    float h = p.height * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y;
    // The pivot also picks the point between the anchors that anchoredPosition is measured from.
    // With anchors 0 to 1 and pivot 0.5 that is the parent's middle, 500 of 1000; a width of 960
    // then starts at 20.
    float ax = p.x + p.width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x);
    float ay = p.y + p.height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y);
    float px = ax + rt->anchoredPosition.x, py = ay + rt->anchoredPosition.y;
    Vec3 s = o->localScale();
    // Scaling before the pivot is subtracted keeps the pivot point in place: 200 wide around 500
    // starts at 400, and at twice the size it starts at 300.
    w *= s.x;
    h *= s.y;
    return {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
}
LayoutScreen ScreenOf(const Component& c) {
    Scene* s = c.gameObject() ? c.gameObject()->scene() : nullptr;
    Engine* e = s ? &s->engine() : CurrentEngine();
    if (!e) return {{1280, 720}, 1, {}};
    const InputState& in = e->input();
    return {in.screenSize(), in.pixelRatio(), in.safeInsets()};
}
}  // namespace

// The object's own rectangle, measured from its pivot in canvas units: 200 wide with pivot 0.5 has
// x = -100. The pivot is looked up after LayoutRect, because the choice of a compact layout needs
// the canvas size.
Rect RectTransform::rect() const {
    float scale;
    Vec2 canvas;
    Rect r = LayoutRect(gameObject(), ScreenOf(*this), scale, canvas);
    const Placement pl = PlacementOf(object(), *this, canvas);
    return {-pl.pivot.x * r.width, -pl.pivot.y * r.height, r.width, r.height};
}

// Lays out for a plain screen: pixel ratio 1 and no insets.
Rect RectTransform::ScreenRect(Vec2 screen, float* canvasScale) const {
    return ScreenRect(screen, 1, {}, canvasScale);
}

// Multiplying by the scale turns canvas units back into screen pixels, origin bottom-left.
// canvasScale may be null.
Rect RectTransform::ScreenRect(Vec2 screen, float pixelRatio, const ScreenInsets& insets,
                               float* canvasScale) const {
    float scale = 1;
    Vec2 canvas;
    Rect r = LayoutRect(gameObject(), {screen, pixelRatio, insets}, scale, canvas);
    if (canvasScale) *canvasScale = scale;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

Rect RectTransform::ScreenRect() const {
    const LayoutScreen s = ScreenOf(*this);
    return ScreenRect(s.size, s.pixelRatio, s.insets);
}

// The rectangle is dropped; the layout runs for the scale it finds on the way up.
float RectTransform::CanvasScale() const {
    float scale = 1;
    Vec2 canvas;
    LayoutRect(gameObject(), ScreenOf(*this), scale, canvas);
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

WH_REGISTER_COMPONENT(InputPrompt);
void InputPrompt::Describe(ClassBuilder& d) {
    d.Field("touch", &InputPrompt::touch).Field("keys", &InputPrompt::keys).Field("pad", &InputPrompt::pad);
}

// A device without words of its own gets those for keys, so the result is empty only when the keys
// text is empty too.
const std::string& InputPrompt::WordsFor(InputDevice d) const {
    const std::string& w = d == InputDevice::Touch ? touch : d == InputDevice::Pad ? pad : keys;
    return w.empty() ? keys : w;
}

void InputPrompt::Apply() {
    Text* t = GetComponent<Text>();
    Scene* s = gameObject() ? gameObject()->scene() : nullptr;
    if (!t || !s) return;
    const std::string& w = WordsFor(s->engine().input().lastDevice());
    // With no words the Text keeps what it has, and an unchanged text is not assigned again.
    if (!w.empty() && t->text != w) t->text = w;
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

// The limits may be given in either order. A value that is not finite becomes the lower one,
// infinity included.
void Slider::SetValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    value_ = mathf::Clamp(v, lo, hi);
}

// Equal limits would divide by zero. A reversed range works: from 10 to 0, a value of 7.5 gives
// -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

// The inverse of normalizedValue: 0.25 of a range from 10 to 0 is 7.5.
void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t));
}

// The fill grows from the left edge: a quarter of a slider 200 pixels wide is 50. Without a
// RectTransform the rectangle is empty.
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

// A window that is hidden or disabled does not count.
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

// Runs the release bindings, then the release callback, and for a click the click bindings and
// callback after them.
void Button::FireRelease(bool click) {
    // The bindings may hide or remove this button: copy what is needed first.
    Ref<Button> self(this);
    for (const OpBinding& b : onRelease) b.Invoke();
    if (self && onReleaseCallback) onReleaseCallback();
    // The click was decided before the release bindings ran, so one that turns interactable off
    // does not stop it; one that destroys the button does.
    if (self && click) {
        for (const OpBinding& b : onClick) b.Invoke();
        if (self && onClickCallback) onClickCallback();
    }
}

// One press at a time: a second finger is refused while a finger, key or script holds the button.
// True means this finger now owns the press.
bool Button::TouchBegan(int fingerId, Vec2) {
    if (!interactable || !isActiveAndEnabled() || isPressed()) return false;
    // Set before the bindings run, so that they find the button already held.
    pressedFinger_ = fingerId;
    FirePress();
    return true;
}

void Button::TouchEnded(int fingerId, Vec2 screen, bool canceled) {
    if (pressedFinger_ != fingerId) return;
    // Cleared before the bindings run: one that calls ScriptRelease or KeyRelease finds nothing
    // held and cannot release twice.
    pressedFinger_ = kNotPressed;
    bool inside = false;
    if (RectTransform* rt = GetComponent<RectTransform>()) inside = rt->ScreenRect().Contains(screen);
    // A press that began while usable always gets its release, even if the
    // button became unusable meanwhile (a held drink press ends on release).
    FireRelease(inside && !canceled && interactable);
}

// Unlike a touch or a key, a script is not stopped by the button being hidden or disabled; only
// interactable and a press already held count.
void Button::ScriptPress() {
    if (!interactable || isPressed()) return;
    pressedFinger_ = kScriptFinger;
    FirePress();
}

// Ends only a press made by ScriptPress. There is no position to test, so it clicks whenever the
// button is interactable.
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

// A key that was refused in KeyPress, or whose press was dropped by OnDisable, does nothing here.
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
