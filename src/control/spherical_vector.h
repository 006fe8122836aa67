// SphericalVector: a point on a sphere given by a length and two angles, the
// placement value of the orbit cameras.
//
//   SphericalVector v(0.0f, -0.25f, -5.0f);   // azimuth, zenith, length
//   Vec3 p = v.Position();                      // (0, 1.913, -4.619)
//   std::string s = v.ToString();              // "Azimuth 0.0000 : Zenith -0.2500 : Length -5.0000]"
//
// Zenith is in quarter turns (1 = 90 degrees up), Azimuth in half turns
// (1 = 180 degrees); Azimuth 0 points along +z, 0.5 along +x. A negative
// Length puts the point on the far side of the centre.
#pragma once

#include <string>

#include "common/math.h"
#include "common/registry.h"

namespace wh {

struct SphericalVector {
    float Length = 1;
    float Zenith = 0;
    float Azimuth = 0;

    SphericalVector() = default;
    // The arguments in the order azimuth, zenith, length.
    SphericalVector(float azimuth, float zenith, float length)
        : Length(length), Zenith(zenith), Azimuth(azimuth) {}

    // The unit direction the angles describe.
    Vec3 Direction() const;
    // Length times Direction.
    Vec3 Position() const;
    // "Azimuth a : Zenith z : Length l]" with four decimals each (the closing
    // bracket without an opening one is how the text has always looked).
    std::string ToString() const;

    bool operator==(const SphericalVector&) const = default;
};

// Scene data: {"Length": -5, "Zenith": -0.25, "Azimuth": 0} (missing keys keep
// their value) or [azimuth, zenith, length].
template <>
struct FieldTraits<SphericalVector> {
    static const char* Name() { return "SphericalVector"; }
    static bool Read(const Json& j, SphericalVector& v, LoadContext& ctx);
    static Json Write(const SphericalVector& v);
};

}  // namespace wh
