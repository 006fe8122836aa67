/*
 * Implements the longer vector, quaternion, color and scalar routines, which keep no state between
 * calls; SmoothDamp's velocity lives with the caller. The clamped interpolations limit t to [0, 1]
 * before blending. The quaternion builders normalize their direction arguments and turn a
 * near-zero one into the identity, so no division by almost zero spreads NaN. LookRotation passes
 * an orthonormal basis to FromBasis, or falls back on FromToRotation when up gives no usable side
 * axis. EulerAngles undoes Euler, so both must keep the same axis order.
 */
#include "common/math.h"

#include <algorithm>

namespace wh {

Vec2 Vec2::Normalized() const {
    float l = Length();
    return l > kEpsilon ? *this / l : Vec2{};
}
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    return LerpUnclamped(a, b, mathf::Clamp01(t));
}

Vec3 Vec3::Normalized() const {
    float l = Length();
    // The exact zero returned here is what AngleAxis, LookRotation and FromToRotation test for to
    // detect an unusable direction.
    return l > kEpsilon ? *this / l : Vec3{};
}
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, mathf::Clamp01(t));
}

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = mathf::Clamp01(t);
    float la = a.Length(), lb = b.Length();
    if (la <= kEpsilon || lb <= kEpsilon) return LerpUnclamped(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    // Rounding can push the dot of two unit vectors just past 1, where acos would return NaN.
    float d = mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The part of nb perpendicular to na; once normalized, na and rel span the plane of the turn.
    // From (1,0,0) to (0,0,2) at t = 0.5, theta is 45 degrees and the length 1.5, giving about
    // (1.06, 0, 1.06).
    Vec3 rel = nb - na * d;
    if (rel.SqrLength() < 1e-12f) {
        if (d > 0) return LerpUnclamped(a, b, t);
        // Opposite directions: turn about any axis perpendicular to a.
        Vec3 axis = Cross(na, Vec3::Up());
        // The cross product vanishes when na is itself vertical, so a second reference axis is
        // needed.
        if (axis.SqrLength() < 1e-8f) axis = Cross(na, Vec3::Right());
        rel = axis.Normalized();
    } else {
        rel = rel.Normalized();
    }
    Vec3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * mathf::LerpUnclamped(la, lb, t);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.Length();
    // Returning target itself avoids overshoot, and the zero test avoids 0/0 when maxDelta is
    // negative.
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
}

Vec3 Vec3::Project(Vec3 v, Vec3 n) {
    float s = Dot(n, n);
    if (s < 1e-12f) return {};
    // Dividing by n's squared length means n need not be a unit vector: v = (3,4,0) on n = (0,2,0)
    // gives n * (8/4) = (0,4,0).
    return n * (Dot(v, n) / s);
}
Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 n) {
    // A near-zero n projects to zero, so v comes back unchanged.
    return v - Project(v, n);
}

float Vec3::Angle(Vec3 a, Vec3 b) {
    float den = std::sqrt(a.SqrLength() * b.SqrLength());
    if (den < 1e-15f) return 0.0f;
    return std::acos(mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float l = v.Length();
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // q = qy * qx * qz : z applied first, then x, then y.
    Quat qx = AngleAxis(xDeg, {1, 0, 0});
    Quat qy = AngleAxis(yDeg, {0, 1, 0});
    Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    // A unit quaternion stores the sine and cosine of half the angle, because Rotate applies it
    // twice in effect.
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::Inverse(Quat q) {
    float n = Dot(q, q);
    if (n < 1e-12f) return Identity();
    // The conjugate divided by the squared length, which inverts non-unit quaternions too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    // Expanded form of q * v * inverse(q), valid only for a unit quaternion. A 90 degree turn
    // about +y has y = w = 0.707, so (0,0,1) gives t = (1.414,0,0) and the result (1,0,0).
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

// Converts a rotation matrix to a quaternion; r, u and f must be orthonormal. Each branch takes
// the root for a component known to be large, where s is four times that component, so the
// divisions by s stay well conditioned. For the identity basis tr = 3, s = 4 and w = 1.
static Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns are the images of +x, +y, +z.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // Looking straight along up: rotate from +z onto f directly.
        return FromToRotation({0, 0, 1}, f);
    }
    r = r.Normalized();
    // Recomputed rather than taken from up, which need not be perpendicular to f.
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0) return Identity();
    float d = Vec3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors have a zero cross product and 1 + d near 0, so a half turn about any
    // perpendicular axis is used instead.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::Cross({1, 0, 0}, a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross({0, 1, 0}, a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // For angle A the cross product has length sin A and w is 1 + cos A, which is the half-angle
    // quaternion scaled by 2cos(A/2). Normalizing removes the scale without any trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(th) approach 0, so a normalized linear blend replaces the
    // division.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float th = std::acos(mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}
Quat Quat::Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // The dot is the cosine of half the angle, hence the factor 2. The cutoff makes differences
    // below about 0.16 degrees read as exactly 0, and RotateTowards then snaps to its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    Quat q = Normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    sinx = mathf::Clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near a pitch of +-90 degrees yaw and roll turn about the same axis and cannot be told apart,
    // so roll is set to 0 and yaw carries the whole turn.
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(kPi / 2, sinx);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = std::asin(sinx);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float r) {
        float d = r * kRad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself; folding it to 0 keeps the result
        // below 360.
        if (d >= 360.0f - 1e-4f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace mathf {
float MoveTowards(float c, float t, float d) {
    if (std::fabs(t - c) <= d) return t;
    return c + Sign(t - c) * d;
}
float Repeat(float t, float length) {
    // floor makes negative t wrap upward: -30 with length 360 gives 330. length must be above
    // zero, and the clamp absorbs rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    // Folds the second half of the doubled period back: t = 4 with length 3 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}
float DeltaAngle(float c, float t) {
    float d = Repeat(t - c, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float MoveTowardsAngle(float c, float t, float d) {
    float delta = DeltaAngle(c, t);
    if (-d < delta && delta < d) return t;
    // Restating the target as c + delta sends the linear step the short way: from 350 toward 10 by
    // 5, the target is 370 and the result 355.
    return MoveTowards(c, c + delta, d);
}
// Critically damped spring step toward target. vel carries the motion from one call to the next,
// so the caller must keep it between calls.
float SmoothDamp(float c, float target, float& vel, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Rational approximation of exp(-x) that stays between 0 and 1 for any x >= 0, so long steps
    // remain stable.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = c - target;
    float orig = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed; target is then moved to
    // match, and orig keeps the real one.
    change = Clamp(change, -maxChange, maxChange);
    target = c - change;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the real target, on either side; the value lands on it and the
    // velocity becomes 0.
    if ((orig - c > 0.0f) == (out > orig)) {
        out = orig;
        vel = dt > 0 ? (out - orig) / dt : 0;
    }
    return out;
}
}  // namespace mathf

std::ostream& operator<<(std::ostream& os, Vec2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, Quat q) {
    // Raw components with w last, not Euler angles.
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace wh
