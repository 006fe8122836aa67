// Value types of the game world and the math the game relies on.
//
// Conventions: left-handed world with +y up, +z forward and +x right, as the
// content is authored. Angles at the API are degrees. Euler angles apply z,
// then x, then y (roll, pitch, yaw).
#pragma once

#include <cmath>
#include <ostream>

namespace wh {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Length at or below which Normalized treats a vector as having no direction. The squared-length
// checks in math.cpp use their own, smaller limits.
constexpr float kEpsilon = 1e-5f;

// Plain value type, zero by default and cheap to pass by value. Arithmetic works per component,
// and division does not check for a zero divisor.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component with no tolerance, so computed values that differ only by
    // rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; compare it with a squared limit, such as 25 for a distance of 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const;
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t);
    // t outside [0, 1] extrapolates: t = 2 lands as far beyond b as b is from a.
    static Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// Three-component value used for points, directions, scales and Euler angles alike; the type does
// not tell them apart, so the caller must know which it holds.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // s is a copy, so v /= v.x divides all three components by the old x. A zero s yields
    // infinities or NaN.
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // 0 selects x, 1 selects y and every other index selects z, so keep i within 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    // Unit vector, or zero when the length is at or below kEpsilon.
    Vec3 Normalized() const;
    // False as soon as one component is infinite or NaN, which makes it a cheap check before a
    // result is stored.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments negates the result. Cross(Up(), Forward()) is
    // Right(), the order LookRotation relies on to build its side axis.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Interpolation with t clamped to [0, 1].
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);
    // Computed as a + (b - a) * t, so at t = 1 rounding may leave the result a hair off b.
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Spherical interpolation of directions (lengths are interpolated linearly).
    static Vec3 Slerp(Vec3 a, Vec3 b, float t);
    // Steps at most maxDelta along the straight line and returns target exactly once it is within
    // reach. A negative maxDelta moves away from it.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    // The part of v along onNormal, which may have any length; a near-zero one gives the zero
    // vector.
    static Vec3 Project(Vec3 v, Vec3 onNormal);
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
    // Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b);
    // Shortens v to maxLength while keeping its direction; shorter vectors come back untouched.
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
    // Works per component, so the result may equal neither input: (1,5,0) and (2,3,0) give
    // (1,3,0). Folding points through Min and Max yields the corners of their bounding box.
    static Vec3 Min(Vec3 a, Vec3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vec3 Max(Vec3 a, Vec3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};
inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// Rotation stored as x, y, z, w, with the identity as default. Rotate and the blends assume unit
// length, which the constructor does not enforce; call Normalized after building one by hand.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, so q and -q are unequal although they rotate alike; use Angle to
    // compare rotations.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Euler angles in degrees, applied z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float deg, Vec3 axis);
    // The rotation whose forward (+z) looks along `forward`, with its up as
    // close to `up` as possible. A zero direction gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // The shortest turn that takes one direction onto the other. Lengths are ignored, and a
    // near-zero argument gives the identity.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
    // Takes the shorter way round even when a and b have opposite signs; t beyond 1 keeps turning
    // past b.
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    static Quat Lerp(Quat a, Quat b, float t);  // normalized, t clamped
    // Turns at most maxDegrees along the shorter way and never past `to`.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Angle(Quat a, Quat b);  // degrees
    // For unit quaternions this is the cosine of half the angle between them, negative when the
    // two lie on opposite signs.
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat Inverse(Quat q);

    Quat Normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    Vec3 Forward() const { return Rotate({0, 0, 1}); }
    Vec3 Up() const { return Rotate({0, 1, 0}); }
    Vec3 Right() const { return Rotate({1, 0, 0}); }
    Vec3 Rotate(Vec3 v) const;
    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    // In a * b, b is applied first and then a, so a parent's rotation goes on the left. The
    // product is not renormalized, so long chains of products slowly drift from unit length.
    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vec3 operator*(Vec3 v) const { return Rotate(v); }
};

// Axis-aligned rectangle whose x and y are the smallest corner as long as width and height are not
// negative.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The low edges are inside and the high edges outside, so rectangles placed side by side never
    // both contain a point. Rect(0,0,10,10) contains (0,0) but not (10,5), and one of zero width
    // contains nothing.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// A half-line from an origin along a unit direction (camera rays, ray casts).
struct Ray {
    Vec3 origin;
    // Starts as +z so that a default ray still has unit length.
    Vec3 direction{0, 0, 1};
    constexpr Ray() = default;
    // Normalizing here makes GetPoint's distance a true length. Assigning direction later bypasses
    // this, and a near-zero d leaves every point at the origin.
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.Normalized()) {}
    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Four float channels, opaque by default. Nothing clamps them, so sums and products may leave the
// range 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha as well: White() * 0.5f is a half-transparent gray.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Channel by channel, the usual way to tint one color by another; White() leaves the other
    // unchanged.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color Lerp(Color a, Color b, float t);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // A slightly warm yellow, not the sum of Red() and Green().
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Scalar helpers.
namespace mathf {
// The low bound is tested first, so it wins if lo exceeds hi. A NaN fails both tests and passes
// through, also in Clamp01.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b, as a fraction in [0, 1]. Equal ends give 0 instead of dividing by
// zero, and a may exceed b: (10, 0, 7.5) gives 0.25.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
// Moves an angle toward a target by at most maxDelta degrees along the short way.
float MoveTowardsAngle(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
// velocity is both read and written: keep one variable per smoothed value, start it at 0 and pass
// it back on each step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
inline bool Approximately(float a, float b) {
    // The tolerance is relative for large values and at least 8e-6 near zero: 1000 allows a
    // difference of about 0.001, while 0 and 5e-6 count as equal.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
}  // namespace mathf

std::ostream& operator<<(std::ostream& os, Vec2 v);
std::ostream& operator<<(std::ostream& os, Vec3 v);
std::ostream& operator<<(std::ostream& os, Quat q);
std::ostream& operator<<(std::ostream& os, Color c);

}  // namespace wh
