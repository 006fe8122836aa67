// The render module: opens the window of a windowed engine, draws every
// camera's view of the scene (render-texture cameras first, then the screen
// in ascending depth), and presents the frame. A frame can be captured
// (screenshots, pixel tests): RequestCapture() before Frame(), then
// capturedPixels() after it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/engine.h"
#include "engine/core/engine_module.h"
#include "engine/render/render_scale.h"

namespace wh {

class Camera;
class RendererGl;

class RenderModule : public EngineModule {
  public:
    RenderModule();
    ~RenderModule() override;
    void OnEngineStart(Engine& e) override;
    void OnEngineStop(Engine& e) override;
    void OnSceneUnloading(Scene& s) override;
    void Render(Engine& e) override;
    void Present(Engine& e) override;

    bool hasWindow() const { return gl_ != nullptr; }
    void RequestCapture() { captureRequested_ = true; }
    const std::vector<uint8_t>& capturedPixels() const { return captured_; }
    int capturedWidth() const { return capturedW_; }
    int capturedHeight() const { return capturedH_; }
    // Draw statistics of the last frame.
    int drawCalls() const;
    // Triangles of the meshes drawn in the last frame, every view.
    int64_t trianglesDrawn() const;
    // Drawings of render-texture cameras since the start.
    int renderTextureRedraws() const;
    // The world's render scale now (render_scale.h); 1 on a desktop screen.
    float renderScale() const { return renderScale_.scale(); }

  private:
    std::unique_ptr<RendererGl> gl_;
    RenderScale renderScale_;
    double lastRenderSeconds_ = -1;
    bool captureRequested_ = false;
    std::vector<uint8_t> captured_;
    int capturedW_ = 0, capturedH_ = 0;
};

}  // namespace wh
