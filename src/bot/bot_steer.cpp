// Steering round circles and the stick that walks a direction (bot_steer.h).
#include "bot/bot_steer.h"

#include <cmath>
#include <limits>

namespace wh {

namespace {

Vec3 Rotated(Vec3 d, float radians) {
    // About the up axis; positive turns left (from +z towards -x).
    const float c = std::cos(radians), s = std::sin(radians);
    return {d.x * c - d.z * s, 0, d.x * s + d.z * c};
}

float Cross(Vec3 a, Vec3 b) {
    return a.x * b.z - a.z * b.x;  // > 0: b lies to the left of a
}

// The first circle that the way from `from` along `dir` (unit) for `length`
// runs into, or -1.
int FirstBlocking(Vec3 from, Vec3 dir, float length, const std::vector<BotSpot>& circles, float grow) {
    int best = -1;
    float bestT = std::numeric_limits<float>::max();
    for (size_t i = 0; i < circles.size(); ++i) {
        const Vec3 c = Flat(circles[i].position - from);
        const float r = circles[i].radius + grow;
        const float t = Vec3::Dot(c, dir);
        const float lateral = std::fabs(Cross(dir, c));
        if (c.Length() < r) {
            // Already inside the grown circle: it blocks only the ways into it.
            if (t > 0 && t < bestT) bestT = t, best = static_cast<int>(i);
            continue;
        }
        if (t <= 0 || t > length + r || lateral >= r) continue;
        if (t < bestT) bestT = t, best = static_cast<int>(i);
    }
    return best;
}

}  // namespace

Vec3 SteerAround(Vec3 from, Vec3 to, float bodyRadius, const std::vector<BotSpot>& circles, int& side) {
    Vec3 goal = Flat(to - from);
    const float length = goal.Length();
    if (length < 1e-4f) return {};
    const Vec3 straight = goal / length;
    const float grow = bodyRadius + kSteerMargin;
    Vec3 dir = straight;
    // Each deflection may run into the next thing; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const int hit = FirstBlocking(from, dir, length, circles, grow);
        if (hit < 0) {
            if (round == 0) side = 0;
            return dir;
        }
        const Vec3 c = Flat(circles[hit].position - from);
        const float r = circles[hit].radius + grow;
        const float dc = c.Length();
        if (side == 0) side = Cross(c, straight) >= 0 ? 1 : -1;
        if (dc <= r) {
            // Inside: step out sideways, away from its centre.
            const Vec3 out = dc > 1e-4f ? c / -dc : Rotated(straight, side * 1.5708f);
            dir = (out + Rotated(out, side * 1.5708f)).Normalized();
            continue;
        }
        const float half = std::asin(std::fmin(1.0f, r / dc)) + 0.08f;
        dir = Rotated(c / dc, side * half);
    }
    return dir;
}

Vec2 StickFor(Vec3 direction, Vec3 viewAhead, float amount) {
    Vec3 d = Flat(direction);
    const float l = d.Length();
    if (l < 1e-5f || amount <= 0) return {};
    d = d / l;
    const Vec3 right{viewAhead.z, 0, -viewAhead.x};
    Vec2 s{Vec3::Dot(d, right), Vec3::Dot(d, viewAhead)};
    const float sl = s.Length();
    if (sl > 1e-5f) s = s * (std::fmin(amount, 1.0f) / sl);
    return s;
}

}  // namespace wh
