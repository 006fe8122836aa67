// The 2D frame's cache against the same frame drawn straight: translucent
// panels over each other and over the world, outlined text, a bar and a GUI
// label that change from frame to frame, and a minimap picture whose texture
// changes with no change to the HUD. Every frame must look as it looks drawn
// straight, and a frame in which nothing changed draws no tile again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/gui.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/gui/gui_module.h"
#include "render/gl_fixture.h"

namespace wh::test {
namespace {

constexpr int kTile = 32;  // the cache's tile, pixels

// A GUI-pass label whose text the test sets.
class CounterLabel : public Component {
    WH_COMPONENT(CounterLabel, Component)
  public:
    std::string text = "0";
    void OnGUI() override {
        GuiStyle st;
        st.fontSize = 22;
        st.bold = true;
        st.textColor = {1, 1, 0.6f, 0.9f};
        Gui::Label({200, 20, 100, 30}, text, st);
    }
};
WH_REGISTER_COMPONENT(CounterLabel);
void CounterLabel::Describe(ClassBuilder&) {}

class HudCacheTest : public GlTest {
  protected:
    void Build() {
        AddCamera({0, 0, -5});
        box = AddMesh("box", {0, 0, 0}, {3, 2, 1}, Color::Red());
        SceneObject* canvas = scene_->CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {kW, kH};
        auto widget = [&](const char* name, SceneObject* parent, Vec2 pos, Vec2 size) {
            SceneObject* o = scene_->CreateObject(name, parent);
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0, 1};
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            return o;
        };
        panel = widget("Panel", canvas, {10, -10}, {180, 120});
        auto* img = panel->AddComponent<Image>();
        img->sprite = "rounded";
        img->color = {0.1f, 0.12f, 0.2f, 0.55f};
        SceneObject* inner = widget("Inner", panel, {20, -20}, {120, 60});
        inner->AddComponent<Image>()->color = {0.9f, 0.5f, 0.1f, 0.4f};
        SceneObject* label = widget("Label", panel, {10, -8}, {160, 30});
        auto* tx = label->AddComponent<Text>();
        tx->text = "Water 79 / 100";
        tx->fontSize = 17;
        tx->bold = tx->outline = true;
        SceneObject* bar = widget("Bar", panel, {10, -90}, {160, 16});
        slider = bar->AddComponent<Slider>();
        slider->fillColor = {0.2f, 0.5f, 1, 1};
        slider->backgroundColor = {0, 0, 0, 0.45f};
        slider->SetValue(0.6f);
        counter = scene_->CreateObject("Counter")->AddComponent<CounterLabel>();
    }

    // One frame drawn through the cache and the same frame drawn straight:
    // the largest difference of a colour channel over the whole picture.
    int CachedAgainstStraight() {
        auto* gm = engine_->module<GuiModule>();
        gm->SetCached(true);
        Draw();
        std::vector<uint8_t> cached = render_->capturedPixels();
        lastRedrawn = gm->cacheRedrawnTiles();
        // The straight frame must not move anything on: time stands still.
        engine_->clock().SetTimeScale(0);
        gm->SetCached(false);
        Draw();
        gm->SetCached(true);
        engine_->clock().SetTimeScale(1);
        const std::vector<uint8_t>& straight = render_->capturedPixels();
        int worst = 0;
        for (size_t i = 0; i < cached.size(); ++i)
            worst = std::max(worst, std::abs(int(cached[i]) - int(straight[i])));
        return worst;
    }

    MeshRenderer* box = nullptr;
    SceneObject* panel = nullptr;
    Slider* slider = nullptr;
    CounterLabel* counter = nullptr;
    int lastRedrawn = -1;
};

TEST_F(HudCacheTest, EveryFrameLooksAsDrawnStraightAndOnlyChangesAreDrawnAgain) {
    Build();
    auto* gm = engine_->module<GuiModule>();
    ASSERT_TRUE(gm->drawing());
    // A unit of 8-bit rounding per blended layer (up to four here), at most.
    EXPECT_LE(CachedAgainstStraight(), 4) << "first frame";
    EXPECT_GT(gm->cacheShownTiles(), 0);

    Draw();  // nothing changed since the frame before the straight one
    Draw();
    EXPECT_EQ(gm->cacheRedrawnTiles(), 0) << "an unchanged frame draws no tile again";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"bar lower", [&] { slider->SetValue(0.25f); }},
        {"label text", [&] { counter->text = "12345"; }},
        {"panel moved",
         [&] {
             panel->GetComponent<RectTransform>()->anchoredPosition = {40, -60};
         }},
        {"world behind changed", [&] { box->material.color = Color::Green(); }},
        {"panel hidden", [&] { panel->SetActive(false); }},
        {"panel shown again", [&] { panel->SetActive(true); }},
    };
    for (const Step& s : steps) {
        Draw();
        s.change();
        EXPECT_LE(CachedAgainstStraight(), 4) << s.what;
        EXPECT_GE(lastRedrawn, 0) << s.what;
    }
    // A change in one corner redraws that corner, not the screen.
    Draw();
    counter->text = "7";
    Draw();
    const int all = ((kW + kTile - 1) / kTile) * ((kH + kTile - 1) / kTile);
    EXPECT_GT(gm->cacheRedrawnTiles(), 0);
    EXPECT_LT(gm->cacheRedrawnTiles(), all / 4);
}

TEST_F(HudCacheTest, AMinimapPictureFollowsItsCameraWithNoChangeToTheHud) {
    Build();
    SceneObject* mapCam = scene_->CreateObject("Map Camera");
    mapCam->SetPosition({0, 0, -5});
    auto* cam = mapCam->AddComponent<Camera>();
    cam->targetTexture = "hudtest_map";
    cam->textureWidth = cam->textureHeight = 64;
    cam->clearWithSky = false;
    cam->backgroundColor = Color::Black();
    SceneObject* canvas = scene_->FindByPath("Canvas");
    SceneObject* map = scene_->CreateObject("Map", canvas);
    auto* rt = map->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 0};
    rt->pivot = {1, 0};
    rt->anchoredPosition = {-10, 10};
    rt->sizeDelta = {80, 80};
    map->AddComponent<RawImage>()->texture = "hudtest_map";
    const Rect r = rt->ScreenRect();
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    Draw();
    Draw();
    EXPECT_TRUE(IsRed(At(cx, cy))) << At(cx, cy);
    // The map camera now sees nothing: the picture must follow, although
    // the HUD's triangles are the same as before.
    mapCam->SetPosition({0, 50, -5});
    Draw();
    Draw();
    EXPECT_TRUE(IsBlack(At(cx, cy))) << At(cx, cy);
    EXPECT_LE(CachedAgainstStraight(), 4);
}

}  // namespace
}  // namespace wh::test
