// How sharp the 3D world is drawn: the world's drawing buffer is a fraction
// (the render scale) of the screen's, so a phone with 3 pixels a point does
// not pay for 9 pixels per point of world; the HUD and its text are drawn
// afterwards at the screen's full resolution and stay sharp.
//
// Policy: at most kMaxPixelsPerPoint world pixels per point (2 on a
// 3-pixels-a-point phone: scale 2/3); while frames run long (their average
// over the last half second above kSlowFrameMs) the scale steps down by
// kStep, never below kMinPixelsPerPoint world pixels per point (or the
// screen's own, when it has fewer); when frames have run fast (below
// kFastFrameMs) for two seconds it steps back up towards the cap. A step
// waits for the frames that follow it to be measured.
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
    static constexpr double kFastFrameMs = 13;
    static constexpr double kSlowWindowMs = 500;
    static constexpr double kFastWindowMs = 2000;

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
};

}  // namespace wh
