// The frame's stage timers (see frame_stages.h): the first module of every
// phase marks where the stage before it ended; the last module of the
// present phase closes the frame.
#include "engine/core/frame_stages.h"

namespace wh {

namespace {

class FrameStagesEnd : public EngineModule {
  public:
    void Present(Engine& e) override {
        if (auto* st = e.module<FrameStages>()) st->FrameDone();
    }
};

}  // namespace

const char* FrameStages::Name(int stage) {
    static const char* names[kStages] = {"update", "animate",  "commit",   "render3d",
                                         "ui",     "gui_pass", "gui_draw", "present"};
    return stage >= 0 && stage < kStages ? names[stage] : "";
}

std::vector<FrameStages::Times> FrameStages::TakeFrames() {
    std::vector<Times> out;
    out.swap(kept_);
    return out;
}

WH_ENGINE_MODULE(FrameStages, 0);
WH_ENGINE_MODULE(FrameStagesEnd, 10000);

}  // namespace wh
