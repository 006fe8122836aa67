// Pixel tests of the renderer, the retained UI and the GUI pass in a real GL
// window (Mesa; a virtual display is started when there is none).
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "common/ads.h"
#include "common/gui.h"
#include "common/ui.h"
#include "engine/gui/gui_module.h"
#include "engine/render/gl_util.h"
#include "engine/render/gl_window.h"
#include "render/gl_fixture.h"

namespace wh::test {
namespace {

TEST_F(GlTest, RedBoxInFrontOfTheCameraIsRedAtTheCentre) {
    AddCamera({0, 0, -5});
    SceneObject* sun = scene_->CreateObject("Sun");
    sun->SetEulerAngles({30, 20, 0});
    sun->AddComponent<Light>();
    AddMesh("box", {0, 0, 0}, {1, 1, 1}, Color::Red(), /*unlit=*/false);
    Draw();
    EXPECT_TRUE(IsRed(At(kW / 2, kH / 2))) << At(kW / 2, kH / 2);
    EXPECT_TRUE(IsBlack(At(5, 5))) << At(5, 5);
}

TEST_F(GlTest, SwitchedOffRendererDrawsNothing) {
    AddCamera({0, 0, -5});
    MeshRenderer* r = AddMesh("sphere", {0, 0, 0}, {1, 1, 1}, Color::Green());
    r->SetEnabled(false);
    Draw();
    EXPECT_TRUE(IsBlack(At(kW / 2, kH / 2))) << At(kW / 2, kH / 2);
    r->SetEnabled(true);
    Draw();
    EXPECT_TRUE(IsGreen(At(kW / 2, kH / 2))) << At(kW / 2, kH / 2);
}

// The projection the game computes is the one the renderer draws with: a
// small box placed off centre shows up at its projected pixel, and the ray
// back through that pixel passes through the box.
TEST_F(GlTest, WorldToScreenMatchesWhatIsDrawn) {
    Camera* cam = AddCamera({1, 2, -6}, {10, -8, 0});
    const Vec3 points[] = {{2.0f, 2.5f, 0}, {-1.5f, 0.5f, 2}, {0.5f, 1.0f, -2}};
    for (Vec3 p : points) AddMesh("box", p, {0.3f, 0.3f, 0.3f}, Color::Blue());
    Draw();
    for (Vec3 p : points) {
        Vec3 s = cam->WorldToScreenPoint(p);
        ASSERT_GT(s.z, 0);
        EXPECT_TRUE(IsBlue(At(s.x, s.y))) << p << " -> " << s.x << "," << s.y << " " << At(s.x, s.y);
        Ray ray = cam->ScreenPointToRay({s.x, s.y});
        Vec3 toP = p - ray.origin;
        EXPECT_LT((toP - ray.direction * Vec3::Dot(toP, ray.direction)).Length(), 1e-3f);
    }
}

// A texture whose left half is red and right half blue on a quad filling
// the view: offset and scale move which texels land where.
TEST_F(GlTest, TextureOffsetAndScaleMoveTheSampledTexels) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wh_tex_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "textures");
    std::vector<uint8_t> px(8 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
        }
    ASSERT_TRUE(WritePng((dir / "textures" / "halves.png").string(), px, 8, 2));
    Open(dir.string());

    Camera* cam = AddCamera({0, 0, -1});
    cam->orthographic = true;
    cam->orthographicSize = 0.5f;
    MeshRenderer* quad = AddMesh("quad", {0, 0, 0}, {static_cast<float>(kW) / kH, 1, 1}, Color::White());
    quad->material.mainTexture = "halves";
    struct Case {
        Vec2 scale, offset;
        const char* expect;  // colours at u = 1/8, 3/8, 5/8, 7/8 of the quad
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, "RRBB"},    {{1, 1}, {0.5f, 0}, "BBRR"},  {{2, 1}, {0, 0}, "RBRB"},
        {{0.5f, 1}, {0, 0}, "RRRR"}, {{1, 1}, {0.25f, 0}, "RBBR"},
    };
    for (const Case& c : cases) {
        quad->material.mainTextureScale = c.scale;
        quad->material.mainTextureOffset = c.offset;
        Draw();
        for (int i = 0; i < 4; ++i) {
            Pixel p = At(kW * (2 * i + 1) / 8.0f, kH / 2);
            bool ok = c.expect[i] == 'R' ? IsRed(p) : IsBlue(p);
            EXPECT_TRUE(ok) << "scale " << c.scale << " offset " << c.offset << " at u=" << (2 * i + 1)
                            << "/8: " << p;
        }
    }
    engine_.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(GlTest, SliderAtHalfFillsHalfOfItsRectangle) {
    SceneObject* canvas = scene_->CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {kW, kH};
    SceneObject* bar = scene_->CreateObject("Bar", canvas);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 40};
    auto* s = bar->AddComponent<Slider>();
    s->fillColor = Color::Green();
    s->backgroundColor = Color::Blue();
    s->SetValue(0.5f);
    Draw();
    Rect r = rt->ScreenRect();
    ASSERT_NEAR(r.width, 200, 0.5f);
    float y = r.y + r.height / 2;
    EXPECT_TRUE(IsGreen(At(r.x + r.width * 0.05f, y))) << At(r.x + r.width * 0.05f, y);
    EXPECT_TRUE(IsGreen(At(r.x + r.width * 0.45f, y))) << At(r.x + r.width * 0.45f, y);
    EXPECT_TRUE(IsBlue(At(r.x + r.width * 0.55f, y))) << At(r.x + r.width * 0.55f, y);
    EXPECT_TRUE(IsBlue(At(r.x + r.width * 0.95f, y))) << At(r.x + r.width * 0.95f, y);
    EXPECT_TRUE(IsBlack(At(r.x - 5, y)));
}

// Draws a block label rotated 90 degrees about its top-left corner.
class RotatedLabel : public Component {
    WH_COMPONENT(RotatedLabel, Component)
  public:
    float angle = 90;
    void OnGUI() override {
        GuiStyle st;
        st.fontSize = 40;
        st.textColor = Color::White();
        st.bold = true;
        Gui::RotateAroundPivot(angle, {150, 40});
        Gui::Label({150, 40, 160, 48}, "HHHH", st);
        Gui::SetMatrix(GuiMatrix::Identity());
    }
};
WH_REGISTER_COMPONENT(RotatedLabel);
void RotatedLabel::Describe(ClassBuilder&) {}

TEST_F(GlTest, LabelRotatedAboutItsPivotLandsWhereExpected) {
    auto* label = scene_->CreateObject("Label")->AddComponent<RotatedLabel>();
    auto lit = [&](float gx0, float gy0, float gx1, float gy1) {
        // Count bright pixels in a GUI-space box (origin top-left).
        int n = 0;
        for (float gy = gy0; gy < gy1; gy += 2)
            for (float gx = gx0; gx < gx1; gx += 2) {
                Pixel p = At(gx, kH - gy);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
            }
        return n;
    };
    label->angle = 0;
    Draw();
    int flatRight = lit(150, 40, 310, 88), flatBelow = lit(102, 40, 150, 200);
    label->angle = 90;
    Draw();
    // Turned clockwise about (150, 40): the text now runs down from the
    // pivot, to its left (x 102..150, y 40..200).
    int turnedRight = lit(150, 40, 310, 88), turnedBelow = lit(102, 40, 150, 200);
    EXPECT_GT(flatRight, 50);
    EXPECT_EQ(flatBelow, 0);
    EXPECT_GT(turnedBelow, 50);
    EXPECT_EQ(turnedRight, 0);
}

TEST_F(GlTest, AdvertCardCoversTheMiddleOfTheScreen) {
    Adverts::Show(*engine_);
    Draw();
    Rect r = Adverts::CardRect({kW, kH});
    Pixel inside = At(r.x + r.width * 0.08f, r.y + r.height * 0.5f);
    EXPECT_GT(inside.r, 200) << inside;
    EXPECT_GT(inside.g, 200) << inside;
    EXPECT_TRUE(IsBlack(At(3, 3)));  // dimmed sky around it
    Adverts::Close(*engine_);
}

// Covers the left half of the screen with green in the GUI pass.
class LeftHalfPanel : public Component {
    WH_COMPONENT(LeftHalfPanel, Component)
  public:
    void OnGUI() override {
        Gui::DrawRect({0, 0, Gui::screenWidth() * 0.5f, static_cast<float>(Gui::screenHeight())},
                      Color::Green());
    }
};
WH_REGISTER_COMPONENT(LeftHalfPanel);
void LeftHalfPanel::Describe(ClassBuilder&) {}

TEST_F(GlTest, GuiIsDrawnByImGuisOpenGl3BackendInOurShaderLanguage) {
    auto* gm = engine_->module<GuiModule>();
    ASSERT_TRUE(gm && gm->drawing());
    EXPECT_EQ(gm->rendererName(), "imgui_impl_opengl3");
    // Started with our shaders' version line (not its own "#version 130"),
    // and the context takes that language.
    EXPECT_EQ(gm->glslVersion(), kGlslVersion);
    int major = 0, minor = 0;
    const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    ASSERT_TRUE(glsl);
    ASSERT_EQ(std::sscanf(glsl, "%d.%d", &major, &minor), 2) << glsl;
    EXPECT_GE(major * 100 + minor, 330) << glsl;
    // The GUI over the world, frame after frame: the backend hands the GL
    // state back so the next 3D frame still draws.
    AddCamera({0, 0, -5});
    AddMesh("box", {0, 0, 0}, {4, 2, 1}, Color::Red());
    scene_->CreateObject("Panel")->AddComponent<LeftHalfPanel>();
    for (int frame = 0; frame < 3; ++frame) {
        Draw();
        EXPECT_TRUE(IsGreen(At(kW * 0.4f, kH / 2))) << "frame " << frame << At(kW * 0.4f, kH / 2);
        EXPECT_TRUE(IsRed(At(kW * 0.6f, kH / 2))) << "frame " << frame << At(kW * 0.6f, kH / 2);
        EXPECT_TRUE(IsBlack(At(kW * 0.6f, kH - 5))) << "frame " << frame;
    }
}

}  // namespace
}  // namespace wh::test
