// The run's one random generator. Every draw is uniform.
//   Range(a, b) on ints  : [a, b)  (b excluded; a when b <= a)
//   RangeInclusive(a, b) : a..b    (both ends included)
//   Range(a, b) on floats: [a, b]  (both ends included)
// Seed it once per run (the headless runner's --seed) to replay a run exactly.
//
// Draws made for looks alone (a flock's spread, an effect's random lie) are
// taken inside a Random::Cosmetic scope: they come from a second stream,
// seeded with the same seed, so that decoration added to a scene never
// shifts the draws of the game's rules (enemies, drops) in a replay.
//   { Random::Cosmetic looks; angle = Random::Range(0.0f, 360.0f); }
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

    // While alive, every draw above comes from the cosmetic stream. Scopes
    // nest; the engine runs on one thread.
    class Cosmetic {
      public:
        Cosmetic();
        ~Cosmetic();
        Cosmetic(const Cosmetic&) = delete;
        Cosmetic& operator=(const Cosmetic&) = delete;

      private:
        bool previous_;
    };
};

}  // namespace wh
