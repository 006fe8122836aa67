// Where a frame's time goes: the wall-clock time of each stage of the frame
// loop (see frame_loop.h), measured by two small modules that run first and
// last in their phases. The desktop bench and the web page's read-out
// (`make bench-web`) print them side by side, so a slow frame on one platform
// shows the stage that makes it slow.
//
//   if (auto* st = engine.module<FrameStages>()) st->lastFrame()[FrameStages::kRender3D];
#pragma once

#include <array>
#include <chrono>
#include <vector>

#include "engine/core/engine_module.h"

namespace wh {

class FrameStages : public EngineModule {
  public:
    enum Stage {
        kUpdate,    // input, physics steps, per-frame updates and routines
        kAnimate,   // animation, late updates, removals
        kCommit,    // end of frame: the store's commit
        kRender3D,  // every camera's view
        kUi,        // the retained UI's draw lists
        kGuiPass,   // the components' OnGUI
        kGuiDraw,   // the 2D frame onto the screen
        kPresent,   // the swap (off-screen: until the frame is drawn)
        kStages
    };
    using Times = std::array<double, kStages>;  // ms
    static const char* Name(int stage);

    // The stages of the last whole frame.
    const Times& lastFrame() const { return last_; }
    // Every frame's stages since the last call, oldest first (at most 600).
    std::vector<Times> TakeFrames();

    void Input(Engine&) override { Begin(); }
    void Animate(Scene&, float) override { Mark(kUpdate); }
    void EndFrame(Engine&) override { Mark(kAnimate); }
    void Render(Engine&) override { Mark(kCommit); }
    void RenderUI(Engine&) override { Mark(kRender3D); }
    void BeginGui(Engine&) override { Mark(kUi); }
    void EndGui(Engine&) override { Mark(kGuiPass); }
    void Present(Engine&) override { Mark(kGuiDraw); }
    // From the module that runs after every other Present.
    void FrameDone() {
        Mark(kPresent);
        last_ = current_;
        if (kept_.size() < 600) kept_.push_back(current_);
    }

  private:
    using Clock = std::chrono::steady_clock;
    void Begin() {
        current_.fill(0);
        mark_ = Clock::now();
    }
    // The time since the last mark goes to `stage` (a stage that did not run,
    // such as animation without a scene, counts toward the next one).
    void Mark(Stage stage) {
        const Clock::time_point now = Clock::now();
        current_[stage] += std::chrono::duration<double, std::milli>(now - mark_).count();
        mark_ = now;
    }
    Times current_{}, last_{};
    Clock::time_point mark_ = Clock::now();
    std::vector<Times> kept_;
};

}  // namespace wh
