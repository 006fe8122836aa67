// How sharp the 3D world is drawn: the world's drawing buffer is a fraction
// (the render scale) of the screen's, so a phone with 3 pixels a point does
// not pay for 9 pixels per point of world; the HUD and its text are drawn
// afterwards at the screen's full resolution and stay sharp.
//
// Policy: at most kMaxPixelsPerPoint world pixels per point (2 on a
// 3-pixels-a-point phone: scale 2/3); while frames run long (their average
// over the last half second above kSlowFrameMs) the scale steps down by
// kStep, never below kMinPixelsPerPoint world pixels per point (or the
// screen's own, when it has fewer); when frames have kept the display's pace
// (each under kFastFrameMs, a 60 Hz display's frame and a little) for two
// seconds it steps back up towards the cap. A step up that the frames
// cannot carry (a step down follows within kTooSoonMs) doubles the wait
// before the next one (at most kMaxUpWaitMs), so a device at the edge
// settles instead of see-sawing. Frame times are start to start, so a
// display's own pacing counts as fast.
//
//   RenderScale rs;
//   rs.Frame(frameMs, pixelRatio);   // once a frame
//   int w = rs.WorldSize(screenW);   // the world's buffer
#pragma once

namespace wh {

class RenderScale {
  public:
    static constexpr float kMaxPixelsPerPoint = 2.0f;
    static constexpr float kMinPixelsPerPoint = 1.0f;
    static constexpr float kStep = 0.85f;
    static constexpr double kSlowFrameMs = 22;
    static constexpr double kFastFrameMs = 18;
    static constexpr double kSlowWindowMs = 500;
    static constexpr double kFastWindowMs = 2000;
    static constexpr double kTooSoonMs = 5000;
    static constexpr double kMaxUpWaitMs = 32000;

    // One frame took frameMs (from the last frame's start to this one's) on
    // a screen of pixelRatio pixels per point.
    void Frame(double frameMs, float pixelRatio);
    // The scale now: world pixels per screen pixel, in (0, 1].
    float scale() const { return scale_; }
    // The world's buffer side for a screen side (at least 1).
    int WorldSize(int screenSize) const;
    // The cap and the floor for a pixel ratio.
    static float Cap(float pixelRatio);
    static float Floor(float pixelRatio);

  private:
    float scale_ = 1;
    float ratio_ = 0;  // the pixel ratio the scale was set for
    double windowMs_ = 0, windowSum_ = 0;
    int windowFrames_ = 0;
    double fastMs_ = 0;
    double upWaitMs_ = kFastWindowMs;
    double sinceUpMs_ = -1;  // since the last step up; -1 when none counts
};

}  // namespace wh
