/*
 * Turns 64-bit outputs of a deterministic generator into integers, floats, vectors and rotations.
 * Two generators hold separate state, and a shared flag picks one at every draw. Results depend on
 * the seed and on the order of draws, so adding or reordering a draw changes what follows in that
 * stream.
 */
#include "common/random.h"

#include <cmath>

namespace wh {
namespace {
// xoshiro256** seeded through splitmix64: fast, well distributed and the same
// on every platform, which std::uniform_*_distribution is not.
struct Generator {
    uint64_t s[4];
    uint64_t seed = 0;
    void Seed(uint64_t v) {
        seed = v;
        uint64_t z = v;
        // z advances before each word, so even seed 0 cannot leave the state all zero, where the
        // generator would stick at 0.
        for (auto& w : s) {
            z += 0x9e3779b97f4a7c15ull;
            uint64_t x = z;
            x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
            x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
            w = x ^ (x >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t r = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return r;
    }
    // Both streams start from seed 1 until Random::Seed is called.
    Generator() { Seed(1); }
};
Generator& MainGen() {
    static Generator g;
    return g;
}
Generator& CosmeticGen() {
    static Generator g;
    return g;
}
bool g_cosmetic = false;
Generator& Gen() {
    return g_cosmetic ? CosmeticGen() : MainGen();
}
// Unbiased integer in [0, n).
uint64_t Below(uint64_t n) {
    if (n == 0) return 0;
    // The largest multiple of n that fits; draws at or above it are retried, since they would
    // favour small remainders. For n = 10 the top six values are rejected.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = Gen().Next();
    while (v >= limit);
    return v % n;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    MainGen().Seed(seed);
    // The same seed gives the cosmetic stream its own sequence.
    CosmeticGen().Seed(seed ^ 0x5ca1ab1e0ddba11ull);
}
uint64_t Random::CurrentSeed() {
    return MainGen().seed;
}

Random::Cosmetic::Cosmetic() : previous_(g_cosmetic) {
    g_cosmetic = true;
}
Random::Cosmetic::~Cosmetic() {
    g_cosmetic = previous_;
}
uint64_t Random::NextBits() {
    return Gen().Next();
}

int Random::Range(int a, int b) {
    // An empty range returns without drawing, so the stream does not advance.
    if (b <= a) return a;
    return a + static_cast<int>(Below(static_cast<uint64_t>(static_cast<int64_t>(b) - a)));
}

int Random::RangeInclusive(int a, int b) {
    if (b < a) return a;
    return a + static_cast<int>(Below(static_cast<uint64_t>(static_cast<int64_t>(b) - a + 1)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint64_t bits = Gen().Next() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the cube's corners are rejected to keep the density even, so the number of
        // draws varies per call.
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 v = InsideUnitSphere();
        float l = v.Length();
        // Very short vectors are redrawn, which avoids dividing by a length near zero.
        if (l > 1e-3f) return v / l;
    }
}

Quat Random::Rotation() {
    // Shoemake's method: uniform over SO(3).
    float u1 = Value(), u2 = Value() * 2 * kPi, u3 = Value() * 2 * kPi;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

}  // namespace wh
