// The world's render scale (see render_scale.h).
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace wh {

float RenderScale::Cap(float pixelRatio) {
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) return 1;
    return std::min(1.0f, kMaxPixelsPerPoint / pixelRatio);
}

float RenderScale::Floor(float pixelRatio) {
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) return 1;
    return std::min(Cap(pixelRatio), kMinPixelsPerPoint / pixelRatio);
}

void RenderScale::Frame(double frameMs, float pixelRatio) {
    if (pixelRatio != ratio_) {
        // A new screen (or the first frame): start at the cap.
        ratio_ = pixelRatio;
        scale_ = Cap(pixelRatio);
        windowMs_ = windowSum_ = fastMs_ = 0;
        windowFrames_ = 0;
        upWaitMs_ = kFastWindowMs;
        sinceUpMs_ = -1;
    }
    if (!std::isfinite(frameMs) || frameMs < 0) return;
    // A stall (a hidden tab, a debugger) says nothing about drawing.
    frameMs = std::min(frameMs, 250.0);
    windowMs_ += frameMs;
    windowSum_ += frameMs;
    ++windowFrames_;
    fastMs_ = frameMs < kFastFrameMs ? fastMs_ + frameMs : 0;
    if (sinceUpMs_ >= 0) sinceUpMs_ += frameMs;
    const float cap = Cap(pixelRatio), floor = Floor(pixelRatio);
    if (fastMs_ >= upWaitMs_ && scale_ < cap) {
        scale_ = std::min(cap, scale_ / kStep);
        fastMs_ = 0;
        sinceUpMs_ = 0;
        windowMs_ = windowSum_ = 0;
        windowFrames_ = 0;
        return;
    }
    if (windowMs_ < kSlowWindowMs) return;
    const double average = windowSum_ / std::max(1, windowFrames_);
    if (average > kSlowFrameMs && scale_ > floor) {
        scale_ = std::max(floor, scale_ * kStep);
        // The last step up was one too many: wait longer before the next.
        if (sinceUpMs_ >= 0 && sinceUpMs_ < kTooSoonMs) upWaitMs_ = std::min(kMaxUpWaitMs, upWaitMs_ * 2);
        sinceUpMs_ = -1;
    }
    windowMs_ = windowSum_ = 0;
    windowFrames_ = 0;
}

int RenderScale::WorldSize(int screenSize) const {
    return std::max(1, static_cast<int>(std::lround(screenSize * scale_)));
}

}  // namespace wh
