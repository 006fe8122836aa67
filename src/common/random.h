// The run's one random generator. Every draw is uniform.
//   Range(a, b) on ints  : [a, b)  (b excluded; a when b <= a)
//   RangeInclusive(a, b) : a..b    (both ends included)
//   Range(a, b) on floats: [a, b]  (both ends included)
// Seed it once per run (the headless runner's --seed) to replay a run exactly.
#pragma once

#include <cstdint>

#include "common/math.h"

namespace wh {

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    static int Range(int a, int b);
    static int RangeInclusive(int a, int b);
    static float Range(float a, float b);
    static float Value();  // [0, 1]
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    static Vec3 OnUnitSphere();
    static Quat Rotation();  // uniform over all rotations
    static uint64_t NextBits();
};

}  // namespace wh
