// Frame time. One FrameClock per engine, advanced once per frame.
//
//   deltaTime      : the frame's time, the raw frame time capped at maxDeltaTime
//                    (0.333 s for a measured clock; engines made with
//                    EngineConfig::fixedDelta take the time they are given
//                    uncapped) and then scaled by timeScale. During a physics
//                    step it reads the fixed step (0.02 s, scaled steps are not).
//                    A raw time that is negative or not finite counts as 0.
//   time           : the sum of the delta times of frames 1..n during frame n
//                    (the first frame already counts its own delta time), in
//                    double: a float stops counting 0.02 s steps after some
//                    hours of play. Keep a moment as a double too and compare
//                    or subtract in double (Since() does): the difference of
//                    two moments is then exact to well under a microsecond
//                    after years of game time.
//   realtime       : unscaled, uncapped seconds since the engine started.
//   wallTime       : seconds of the wall clock since the engine started, as
//                    the frame loop measured them. A replayed script or the
//                    bot in a window gives every frame the same fixed time,
//                    so realtime there counts those, while wallTime counts
//                    what the frames really took (the frame-rate display
//                    reads it). Without a measurement (headless runs) it
//                    equals realtime.
//   timeScale      : global time scale; 0 pauses everything that is scaled.
//   frameCount     : 1 during the first frame.
#pragma once

#include <cstdint>
#include <limits>

namespace wh {

struct FrameClock {
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 0.333f;
    static constexpr float kUncapped = std::numeric_limits<float>::infinity();

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double fixedTime() const { return fixedTime_; }
    // Seconds from the moment `then` (a time() read earlier) to now.
    float Since(double then) const { return static_cast<float>(time_ - then); }
    double realtime() const { return realtime_; }
    double wallTime() const { return wallTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }

    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float maxDeltaTime() const { return maxDeltaTime_; }
    // True while the physics steps of a frame run.
    bool inFixedStep() const { return inFixedStep_; }

  private:
    // Only the frame loop advances the clock (engine/core/frame_loop.h).
    friend struct FrameLoop;
    // `wallDelta`: the wall-clock seconds the frame took (negative: rawDelta).
    void BeginFrame(float rawDelta, double wallDelta = -1);
    // Number of fixed steps this frame; each step advances fixedTime.
    int TakeFixedSteps();
    void AdvanceFixed() { fixedTime_ += fixedDeltaTime_; }

    float fixedDeltaTime_ = kFixedDeltaTime;
    float maxDeltaTime_ = kMaxDeltaTime;
    bool inFixedStep_ = false;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    double realtime_ = 0;
    double wallTime_ = 0;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
};

}  // namespace wh
