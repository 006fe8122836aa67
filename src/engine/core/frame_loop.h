// The frame loop's hold on the frame clock and the input state: the steps only
// the loop takes (engine/core/engine.cpp), kept out of the game-facing clock.h
// and input.h so that no component can advance time or skip input edges.
//
//   FrameLoop::BeginFrame(clock, rawDelta);      // 1. clock
//   for (int i = FrameLoop::TakeFixedSteps(clock); i > 0; --i) { ... }
//   FrameLoop::NextInputFrame(input);            // 12. input edges
#pragma once

#include "common/clock.h"
#include "common/input.h"

namespace wh {

struct FrameLoop {
    // Counts the frame and takes its raw time (capped, then scaled).
    static void BeginFrame(FrameClock& c, float rawDelta, double wallDelta = -1) {
        c.BeginFrame(rawDelta, wallDelta);
    }
    // The number of physics steps this frame owes.
    static int TakeFixedSteps(FrameClock& c) { return c.TakeFixedSteps(); }
    // Inside a physics step deltaTime reads the fixed step.
    static void SetInFixedStep(FrameClock& c, bool in) { c.inFixedStep_ = in; }
    static void AdvanceFixed(FrameClock& c) { c.AdvanceFixed(); }
    // Frames take the time they are given, however long (headless runs).
    static void Uncap(FrameClock& c) { c.maxDeltaTime_ = FrameClock::kUncapped; }
    // Ended touches leave, the others become stationary, per-frame edges clear.
    static void NextInputFrame(InputState& in) { in.BeginFrame(); }
};

}  // namespace wh
