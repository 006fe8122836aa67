// The immediate-mode GUI pass. Components draw from OnGUI with the static
// functions of Gui; GUI coordinates have their origin at the top-left, y
// down, in screen pixels. Headless (no window) every call is safe: nothing
// is drawn, but sizes, clicks and the state (tint, matrix, depth, skin)
// behave exactly as with a window.
//
//   void Radar::OnGUI() {
//       Gui::SetColor({1, 1, 1, 0.8f});                  // tint for what follows
//       Gui::RotateAroundPivot(-yaw, centre);             // positive turns clockwise
//       Gui::DrawTexture({x, y, 32, 32}, "enemy_icon");
//       Gui::SetMatrix(GuiMatrix::Identity());
//       GuiStyle& label = Gui::skin().label;
//       label.fontSize = 18;
//       Vec2 size = Gui::CalcSize("Fox", label);
//       if (Gui::Button({10, 10, 150, 30}, "Enter - Cave")) Enter();
//   }
//
// Depth: the whole pass is collected and drawn in ascending depth (depth 1
// lies above depth 0), in call order within one depth. Every component's
// OnGUI starts untinted and unrotated (tint white, identity matrix); the
// depth and the skin persist through the pass (a label style one component
// changes stays changed for the labels drawn after it) and reset at the start
// of every pass.
#pragma once

#include <memory>
#include <string>

#include "common/math.h"
#include "common/object.h"
#include "common/registry.h"
#include "common/ui.h"

namespace wh {

// A 2D affine transform of GUI points: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct GuiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static GuiMatrix Identity() { return {}; }
    // Rotation by `deg` degrees about `pivot`; positive turns clockwise on
    // the screen (GUI y points down).
    static GuiMatrix RotationAbout(float deg, Vec2 pivot);
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    GuiMatrix operator*(const GuiMatrix& o) const;  // this after o
    GuiMatrix Inverse() const;
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

// How a label or button draws its text.
struct GuiStyle {
    WH_RECORD(GuiStyle)
    int fontSize = 14;
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wordWrap = false;
    Color background = Color::Clear();  // buttons and boxes: the panel colour
    std::string backgroundTexture;      // optional texture name of the panel
};

// A skin: the styles of labels, buttons and boxes.
struct GuiSkin {
    WH_RECORD(GuiSkin)
    GuiStyle label;
    GuiStyle button{
        16, Color::White(), TextAnchor::MiddleCenter, true, false, {0.1f, 0.1f, 0.12f, 0.75f}, "rounded"};
    GuiStyle box{14, Color::White(), TextAnchor::UpperCenter, false, false, {0, 0, 0, 0.5f}, "rounded"};
};

// A skin in scene data: null (none) or an inline object
// {"label": {"fontSize": 18, "textColor": [1,1,1,1], "alignment": "MiddleCenter",
//  "bold": true}, "button": {...}, "box": {...}}. Copies share the skin.
using GuiSkinRef = std::shared_ptr<GuiSkin>;
template <>
struct FieldTraits<GuiSkinRef> {
    static const char* Name() { return "skin"; }
    static bool Read(const Json& j, GuiSkinRef& v, LoadContext& ctx);
    static Json Write(const GuiSkinRef& v);
};

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

class Gui {
  public:
    // Tint colour multiplied into everything drawn after it.
    static Color color();
    static void SetColor(Color c);
    // Drawing depth of what follows; higher depths are drawn on top.
    static int depth();
    static void SetDepth(int d);
    // The GUI matrix; RotateAroundPivot multiplies a rotation onto it.
    static GuiMatrix matrix();
    static void SetMatrix(const GuiMatrix& m);
    static void RotateAroundPivot(float angleDeg, Vec2 pivot);
    // The current skin (the default one unless SetSkin chose another).
    static GuiSkin& skin();
    static void SetSkin(const GuiSkinRef& s);  // null: the default skin

    // A texture by name (a file, a generated one, or a camera's render texture).
    static void DrawTexture(Rect r, const std::string& texture, ScaleMode mode = ScaleMode::StretchToFill);
    static void DrawRect(Rect r, Color c);
    static void Label(Rect r, const std::string& text);  // the skin's label style
    static void Label(Rect r, const std::string& text, const GuiStyle& style);
    static void Box(Rect r, const std::string& text);
    // True in the pass in which a touch (or the mouse) that went down inside
    // it is released inside it.
    static bool Button(Rect r, const std::string& text);
    static bool Button(Rect r, const std::string& text, const GuiStyle& style);
    static bool ButtonTexture(Rect r, const std::string& texture);
    // Size in pixels of a text drawn in a style (one line per '\n').
    static Vec2 CalcSize(const std::string& text, const GuiStyle& style);
    // Size of a named texture in pixels ({0, 0} if unknown).
    static Vec2 TextureSize(const std::string& texture);

    static int screenWidth();
    static int screenHeight();
    // Converts between screen (origin bottom-left) and GUI (top-left) points.
    static Vec2 ScreenToGui(Vec2 p) { return {p.x, screenHeight() - p.y}; }
    static Vec2 GuiToScreen(Vec2 p) { return {p.x, screenHeight() - p.y}; }
};

// A screen text element: a line of text placed relative to the bottom-left
// corner of the screen, at the object's position (x, y as fractions of the
// screen) plus pixelOffset (pixels right and up). Drawn in the GUI pass.
class GuiText : public Component {
    WH_COMPONENT(GuiText, Component)
  public:
    std::string text;
    Vec2 pixelOffset{0, 0};
    GuiStyle style{14, Color::White(), TextAnchor::LowerLeft, true, false, Color::Clear(), ""};
    bool shadow = true;
    void OnGUI() override;
};

}  // namespace wh
