// The retained UI: widgets are components on objects under a Canvas, laid
// out by RectTransforms and drawn by the engine after the 3D world. Show and
// hide a widget with SetActive on its object.
//
//   Canvas (object "Canvas", referenceResolution 1280x720)
//     HUD/WaterBar   RectTransform + Slider {minValue 0, maxValue 1, value 0.5}
//     HUD/Name       RectTransform + Text {text "Fox", fontSize 24}
//     HUD/Drink      RectTransform + Image + Button {interactable, onPress, onRelease}
//
// Screen coordinates have their origin at the bottom-left (like touches).
// Buttons hit-test the current touches (and the mouse, which acts as one
// finger) in the input phase; the touch list stays complete for components.
#pragma once

#include <string>
#include <vector>

#include "common/input.h"
#include "common/object.h"
#include "common/registry.h"

namespace wh {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
}  // namespace wh
WH_ENUM_NAMES(wh::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
namespace wh {

// The root of a screen-space UI. Its children are laid out in a virtual
// screen of referenceResolution pixels scaled to the real screen: the scale
// is a blend (in log space) of width and height ratios by matchWidthOrHeight
// (0 width, 1 height), measured in CSS pixels (points), so a phone's dense
// screen and a desktop's show the same layout. A reference pixel never
// drops below kMinPoints points: on a small screen text stays readable and
// buttons big enough for a thumb, and the layout gets more room instead
// (corner-anchored panels move apart less). Canvases draw in ascending
// sortingOrder.
//
// Safe area: the canvas's children are laid out inside the screen's safe
// insets (notch, rounded corners), except a child stretched over the whole
// canvas (anchors 0,0 to 1,1: a backdrop, a map), which covers the whole
// screen.
class Canvas : public Component {
    WH_COMPONENT(Canvas, Component)
  public:
    // The smallest reference pixel, in points. At 1280x720 points and up
    // the canvas scale is 1 or more, so this only acts on small screens.
    static constexpr float kMinPoints = 0.75f;

    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Scale factor from reference pixels to screen pixels for a screen size
    // (pixels) and its pixels per point.
    float ScaleFactor(Vec2 screen, float pixelRatio = 1) const;
    float scaleFactor() const;  // for the current screen
};

// Pixels per reference pixel of the game's HUD canvas (1280x720, matched by
// height) on the current screen: what the on-screen sticks and the advert
// card, drawn outside any canvas, size themselves by.
float HudUnit(const InputState& input);

// Layout of a UI object inside its parent's rectangle: anchors (fractions of
// the parent), the pivot (fraction of its own rectangle), the pivot's offset
// from the anchor point and the size beyond the anchors' span, in canvas
// (reference) pixels.
class RectTransform : public Component {
    WH_COMPONENT(RectTransform, Component)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Its rectangle in the parent's space, relative to the pivot (like a
    // local rectangle: x, y are the lower-left corner minus the pivot point).
    Rect rect() const;
    // Its rectangle on the screen in pixels, origin bottom-left. The parent
    // chain up to the Canvas is followed; without a Canvas, the screen.
    Rect ScreenRect() const;
    // Its rectangle on the screen for a given screen size (tests, layout);
    // with `canvasScale`, also the canvas scale factor that applies to it.
    // That overload assumes one pixel per point and no insets.
    Rect ScreenRect(Vec2 screen, float* canvasScale = nullptr) const;
    Rect ScreenRect(Vec2 screen, float pixelRatio, const ScreenInsets& insets,
                    float* canvasScale = nullptr) const;
    // Canvas scale factor that applies to it (1 without a Canvas).
    float CanvasScale() const;
};

// Where its object goes on a small canvas (a phone's): while the canvas is
// at most maxWidth wide or at most maxHeight high, in reference pixels (0:
// that side does not count), these values take the place of the
// RectTransform's own. A desktop keeps the layout as authored; on a phone,
// where a reference pixel stays at least Canvas::kMinPoints points and the
// canvas is smaller, panels move so that they do not overlap. Only for
// objects whose place no code moves.
class CompactLayout : public Component {
    WH_COMPONENT(CompactLayout, Component)
  public:
    float maxWidth = 0;
    float maxHeight = 0;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Does it apply on a canvas of that size (reference pixels)?
    bool AppliesTo(Vec2 canvas) const {
        return (maxWidth > 0 && canvas.x <= maxWidth) || (maxHeight > 0 && canvas.y <= maxHeight);
    }
};

// A coloured (optionally textured) rectangle. overrideSprite, when set,
// replaces sprite. Rounded panels: sprite "rounded". An image whose object is
// turned about (0, 0, 1) is drawn turned about its pivot, a positive angle
// counterclockwise on the screen (a compass needle).
class Image : public Component {
    WH_COMPONENT(Image, Component)
  public:
    Color color = Color::White();
    std::string sprite;          // texture name; empty: plain colour
    std::string overrideSprite;  // empty: none
    bool raycastTarget = true;
    // Filled images (bars drawn as images) show this fraction from the left.
    float fillAmount = 1;

    const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
};

// A texture drawn into the rectangle, e.g. a camera's render texture (the
// minimap); uvRect picks the part of the texture.
class RawImage : public Component {
    WH_COMPONENT(RawImage, Component)
  public:
    std::string texture;
    Color color = Color::White();
    Rect uvRect{0, 0, 1, 1};
};

// A text label in DejaVu Sans (bold: DejaVu Sans Bold). fontSize is in
// canvas pixels. Outline and shadow draw the text in effectColor behind it.
class Text : public Component {
    WH_COMPONENT(Text, Component)
  public:
    std::string text;
    int fontSize = 14;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool outline = false;
    bool shadow = false;
    Color effectColor{0, 0, 0, 0.6f};
    Vec2 effectDistance{1, -1};
};

// The words of a prompt, help line or label that names the player's hands:
// one text for a touch screen, one for keys and mouse, one for a gamepad.
// It sets the Text on its object to the one for the input the player used
// last (InputState::lastDevice), when it is shown and whenever the player
// switches; an empty one falls back to `keys`.
class InputPrompt : public Component {
    WH_COMPONENT(InputPrompt, Component)
  public:
    std::string touch;
    std::string keys;
    std::string pad;

    // The words for a kind of input.
    const std::string& WordsFor(InputDevice d) const;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

  private:
    void Apply();
};

// A bar: a background rectangle and a fill from the left in proportion to
// (value - minValue) / (maxValue - minValue). value is kept in [min, max].
class Slider : public Component {
    WH_COMPONENT(Slider, Component)
  public:
    float minValue = 0;
    float maxValue = 1;
    Color fillColor{0.25f, 0.6f, 1.0f, 1};
    Color backgroundColor{0, 0, 0, 0.45f};
    std::string fillSprite;        // empty: plain; "rounded" for a rounded bar
    std::string backgroundSprite;  // idem
    bool interactable = false;     // true: a touch drags the value

    float value() const { return value_; }
    void SetValue(float v);
    // 0..1 (0 when min == max).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // The fill's screen rectangle (origin bottom-left).
    Rect FillScreenRect() const;

    void Awake() override { SetValue(value_); }

  private:
    float value_ = 0;
};

// A pressable rectangle. When interactable it fires onPress when a touch (or
// the mouse, or the input script by path) goes down on it, onRelease when
// that touch goes up (wherever it is) and onClick when it goes up over it.
// `keys` names keyboard keys and gamepad buttons ("E", "Escape", "Pad X")
// that press it the same way while it is shown and not under a modal
// window: a key goes to the topmost interactable button bound to it, so one
// key can serve several buttons that are never usable at once (drink or eat).
// A button that names an `action` of the player's controls (common/control_map.h)
// follows them: its keys are `keys` with that action's default key and pad
// button replaced by the ones the player chose ("Escape" beside "P" on the
// pause button stays).
// When not interactable nothing fires and its Image (if any) is drawn dimmed.
class Button : public Component, public Pressable {
    WH_COMPONENT(Button, Component)
  public:
    bool interactable = true;
    std::vector<OpBinding> onPress;
    std::vector<OpBinding> onRelease;
    std::vector<OpBinding> onClick;
    std::vector<std::string> keys;
    std::string action;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    // Extra code callbacks (not saved in scene data).
    std::function<void()> onPressCallback, onReleaseCallback, onClickCallback;

    bool isPressed() const { return pressedFinger_ != kNotPressed; }
    // The tint the button applies to its Image this frame.
    Color CurrentTint() const;

    // The input phase (UI module): a touch of this finger began, moved or
    // ended at a screen point. Returns true if the button took it.
    bool TouchBegan(int fingerId, Vec2 screen);
    void TouchEnded(int fingerId, Vec2 screen, bool canceled);

    // Pressable: presses named by the input script.
    void ScriptPress() override;
    void ScriptRelease() override;
    // A bound key went down / came up (UI module). KeyPress is true if the
    // button took the key.
    bool KeyPress();
    void KeyRelease();
    bool pressedByKey() const { return pressedFinger_ == kKeyFinger; }
    void OnDisable() override;

    void SetInteractable(bool on);

  private:
    static constexpr int kNotPressed = -1000000;
    static constexpr int kScriptFinger = -1000001;
    static constexpr int kKeyFinger = -1000002;
    void FirePress();
    void FireRelease(bool click);
    int pressedFinger_ = kNotPressed;
};

// Clips the drawing of its object's descendants to its own rectangle, so a
// minimap's icons stop at the panel's edge. Touches are not clipped.
class RectMask2D : public Component {
    WH_COMPONENT(RectMask2D, Component)
};

// A window that owns the screen while it is shown (the pause menu, the map,
// a dialog, the task window, the death window): a shade covers everything
// drawn before it, and nothing there (buttons, bound keys, the on-screen
// sticks) takes touches or keys until it closes.
class ModalWindow : public Component {
    WH_COMPONENT(ModalWindow, Component)
  public:
    Color shade{0, 0, 0, 0.45f};
};

// Is a modal window shown in the scene?
bool IsModalOpen(Scene& scene);

// Does the screen point lie on an active, raycast-target widget's rectangle
// (or anywhere while a modal window is shown, or on the advert card)? Lets
// touch controls ignore touches that land on the HUD.
bool IsPointerOverUI(Scene& scene, Vec2 screen);

}  // namespace wh
