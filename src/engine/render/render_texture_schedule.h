// When a render-texture camera draws. A camera with refreshInterval 0 draws
// every frame. One with refreshInterval > 0 (the minimap's and the map's)
// draws its first frame, then only while its texture is shown by an active
// RawImage, and then only when its view changed (moved by half a texel or
// more, turned by a quarter degree or more, zoomed) or refreshInterval
// seconds of real time have passed since its last drawing (so the sun's
// light and moving things still reach the picture).
//
//   RenderTextureSchedule schedule;
//   if (schedule.Due(cam, clock.realtime(), shown)) { draw; }
#pragma once

#include <map>
#include <string>

#include "common/math.h"

namespace wh {

class Camera;

class RenderTextureSchedule {
  public:
    // True when `cam` should draw into its texture now; records the drawing.
    bool Due(const Camera& cam, double now, bool shown);
    // Draws counted since the start (benchmarks, tests).
    int redraws() const { return redraws_; }
    void Forget() { last_.clear(); }

  private:
    struct Last {
        Vec3 position;
        Quat rotation;
        float size = 0;
        double time = 0;
    };
    std::map<std::string, Last> last_;
    int redraws_ = 0;
};

}  // namespace wh
