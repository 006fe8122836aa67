// A windowed engine for pixel tests: a small window (on a virtual display
// started by the engine when there is no DISPLAY), a frame with capture and
// pixel reads in screen coordinates (origin bottom-left, like touches).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "common/engine.h"
#include "common/render.h"
#include "engine/render/render_module.h"

namespace wh::test {

struct Pixel {
    int r, g, b;
};
inline std::ostream& operator<<(std::ostream& os, Pixel p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << ")";
}

class GlTest : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 240;

    void SetUp() override { Open(""); }
    void Open(const std::string& contentDir) {
        engine_.reset();
        EngineConfig cfg;
        cfg.headless = false;
        cfg.width = kW;
        cfg.height = kH;
        cfg.contentDir = contentDir;
        engine_ = std::make_unique<Engine>(cfg);
        render_ = engine_->module<RenderModule>();
        ASSERT_TRUE(render_ && render_->hasWindow()) << "no GL window";
        scene_ = &engine_->NewScene("PixelTest");
        // No fog and a plain sky, so colours are what the test set.
        auto* rs = scene_->CreateObject("Settings")->AddComponent<RenderSettings>();
        rs->fog = false;
        rs->skyDay = rs->skyNight = {0, 0, 0, 1};
    }
    void TearDown() override { engine_.reset(); }

    Camera* AddCamera(Vec3 pos, Vec3 euler = {}) {
        SceneObject* o = scene_->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition(pos);
        o->SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    MeshRenderer* AddMesh(const std::string& mesh, Vec3 pos, Vec3 scale, Color c, bool unlit = true) {
        SceneObject* o = scene_->CreateObject(mesh);
        o->SetPosition(pos);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = c;
        r->material.unlit = unlit;
        return r;
    }
    // Runs one frame and keeps its pixels.
    void Draw() {
        if (!started_) engine_->Start();
        started_ = true;
        render_->RequestCapture();
        engine_->Frame(0.02f);
        ASSERT_EQ(render_->capturedWidth(), kW);
        ASSERT_EQ(render_->capturedHeight(), kH);
    }
    // The pixel at screen point (x, y), origin bottom-left.
    Pixel At(float x, float y) const {
        int ix = std::clamp(static_cast<int>(x), 0, kW - 1);
        int iy = std::clamp(kH - 1 - static_cast<int>(y), 0, kH - 1);
        const uint8_t* p = &render_->capturedPixels()[(static_cast<size_t>(iy) * kW + ix) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<Engine> engine_;
    RenderModule* render_ = nullptr;
    Scene* scene_ = nullptr;
    bool started_ = false;
};

inline bool IsRed(Pixel p) {
    return p.r > 150 && p.g < 90 && p.b < 90;
}
inline bool IsGreen(Pixel p) {
    return p.g > 150 && p.r < 90 && p.b < 90;
}
inline bool IsBlue(Pixel p) {
    return p.b > 150 && p.r < 90 && p.g < 90;
}
inline bool IsBlack(Pixel p) {
    return p.r < 40 && p.g < 40 && p.b < 40;
}

}  // namespace wh::test
