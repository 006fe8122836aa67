// What the minimap relies on, drawn: a mask clips its descendants to its
// rectangle, an image turned about (0, 0, 1) is drawn turned about its pivot
// (counterclockwise on the screen), and a texture camera that redraws only
// when needed keeps its last picture while nothing changes.
#include <gtest/gtest.h>

#include "common/ui.h"
#include "render/gl_fixture.h"

namespace wh::test {
namespace {

bool Bright(Pixel p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}
bool Reddish(Pixel p) {
    return p.r > 150 && p.g < 80 && p.b < 80;
}

class MinimapPixels : public GlTest {
  protected:
    SceneObject* Canvas_() {
        SceneObject* canvas = scene_->CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {kW, kH};
        return canvas;
    }
    // A white image of a size at an offset from its parent's centre.
    SceneObject* WhiteImage(SceneObject* parent, Vec2 at, Vec2 size) {
        SceneObject* o = scene_->CreateObject("Image", parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        o->AddComponent<Image>()->sprite = "white";
        return o;
    }
};

TEST_F(MinimapPixels, AMaskClipsItsDescendantsToItsRectangle) {
    SceneObject* panel = scene_->CreateObject("Panel", Canvas_());
    panel->AddComponent<RectTransform>()->sizeDelta = {100, 100};  // x 110..210, y 70..170
    // An icon half over the panel's right edge.
    WhiteImage(panel, {50, 0}, {40, 20});
    Draw();
    EXPECT_TRUE(Bright(At(200, 120))) << "inside the panel";
    EXPECT_TRUE(Bright(At(220, 120))) << "without a mask the icon runs over the edge";
    panel->AddComponent<RectMask2D>();
    Draw();
    EXPECT_TRUE(Bright(At(200, 120)));
    EXPECT_FALSE(Bright(At(220, 120))) << "clipped at the panel's edge";
}

TEST_F(MinimapPixels, ATurnedImageIsDrawnTurnedCounterclockwiseAboutItsPivot) {
    // A needle 10 wide, 80 tall, pivot at its bottom centre (the screen's centre).
    SceneObject* needle = WhiteImage(Canvas_(), {0, 0}, {10, 80});
    needle->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    Draw();
    EXPECT_TRUE(Bright(At(160, 180))) << "unturned it points up";
    EXPECT_FALSE(Bright(At(100, 125)));
    needle->SetRotation(Quat::AngleAxis(90, {0, 0, 1}));
    Draw();
    EXPECT_FALSE(Bright(At(160, 180)));
    EXPECT_TRUE(Bright(At(100, 120))) << "a quarter turn counterclockwise points it left";
    EXPECT_FALSE(Bright(At(220, 120)));
}

TEST_F(MinimapPixels, AStillMapCameraKeepsItsPictureUntilItsViewChanges) {
    AddMesh("box", {0, 0, 0}, {4, 0.2f, 4}, Color::Red());
    SceneObject* camObj = scene_->CreateObject("MapCamera");
    camObj->SetPosition({0, 10, 0});
    camObj->SetEulerAngles({90, 0, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4;
    cam->targetTexture = "TestMap";
    cam->textureWidth = cam->textureHeight = 64;
    cam->refreshInterval = 100;
    cam->clearWithSky = false;
    cam->backgroundColor = {0, 0, 0, 1};
    SceneObject* view = scene_->CreateObject("View", Canvas_());
    view->AddComponent<RectTransform>()->sizeDelta = {120, 120};
    view->AddComponent<RawImage>()->texture = "TestMap";
    Draw();
    const int first = render_->renderTextureRedraws();
    EXPECT_TRUE(Reddish(At(160, 120))) << At(160, 120);
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(render_->renderTextureRedraws(), first) << "nothing moved: no redraw";
    EXPECT_TRUE(Reddish(At(160, 120))) << "the picture stays";
    // The camera moves off the box: the picture follows.
    camObj->SetPosition({20, 10, 0});
    Draw();
    EXPECT_EQ(render_->renderTextureRedraws(), first + 1);
    EXPECT_FALSE(Reddish(At(160, 120))) << At(160, 120);
    // Hidden, it does not draw even when it moves.
    view->SetActive(false);
    camObj->SetPosition({0, 10, 0});
    Draw();
    EXPECT_EQ(render_->renderTextureRedraws(), first + 1);
}

}  // namespace
}  // namespace wh::test
