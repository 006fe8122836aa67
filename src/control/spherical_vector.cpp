// SphericalVector: direction, position, text form and its scene-data form.
#include "control/spherical_vector.h"

#include <cmath>
#include <cstdio>

namespace wh {

// Converts the two angles and the length into vectors, and the whole value into text and JSON.
// Position scales Direction, whose two cosine-weighted parts keep it at unit length: Zenith 0 and
// Azimuth 0.5 give (1, 0, 0) up to rounding. ToString and the FieldTraits pair work on the raw
// fields, in turns and not in radians.
Vec3 SphericalVector::Direction() const {
    const float z = Zenith * kPi / 2.0f;
    const float a = Azimuth * kPi;
    return {std::cos(z) * std::sin(a), std::sin(z), std::cos(z) * std::cos(a)};
}

Vec3 SphericalVector::Position() const {
    return Direction() * Length;
}

namespace {
// Four decimals, rounded to nearest, never "-0.0000" for a value that rounds
// to zero from below (the sign belongs to negative values only).
std::string Fixed4(float v) {
    // The longest finite float takes 39 digits before the point, so with sign, point, four
    // decimals and the terminator it needs 46 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    if (s == "-0.0000") s = "0.0000";
    return s;
}
}  // namespace

std::string SphericalVector::ToString() const {
    return "Azimuth " + Fixed4(Azimuth) + " : Zenith " + Fixed4(Zenith) + " : Length " + Fixed4(Length) + "]";
}

bool FieldTraits<SphericalVector>::Read(const Json& j, SphericalVector& v, LoadContext& ctx) {
    if (j.is_array()) {
        // The size is tested first, so the three index accesses are reached only when those
        // elements exist.
        if (j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            ctx.Error("expected [azimuth, zenith, length]");
            return false;
        }
        v = SphericalVector(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        return true;
    }
    if (!j.is_object()) {
        ctx.Error(std::string("expected {\"Length\", \"Zenith\", \"Azimuth\"}, got ") + j.type_name());
        return false;
    }
    // Keys are stored one by one as they are met, and an empty object succeeds and leaves v as it
    // was.
    for (auto it = j.begin(); it != j.end(); ++it) {
        float* slot = it.key() == "Length"    ? &v.Length
                      : it.key() == "Zenith"  ? &v.Zenith
                      : it.key() == "Azimuth" ? &v.Azimuth
                                              : nullptr;
        if (!slot) {
            ctx.Error("unknown key '" + it.key() + "' (Length, Zenith, Azimuth)");
            return false;
        }
        if (!it.value().is_number()) {
            ctx.Error("'" + it.key() + "' must be a number");
            return false;
        }
        *slot = it.value().get<float>();
    }
    return true;
}

Json FieldTraits<SphericalVector>::Write(const SphericalVector& v) {
    return Json{{"Length", v.Length}, {"Zenith", v.Zenith}, {"Azimuth", v.Azimuth}};
}

}  // namespace wh
