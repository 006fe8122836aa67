// OrbitFollow: the player's turn of the camera and the lazy follow behind the
// walking animal. See the header.
#include "control/orbit_follow.h"

#include <algorithm>
#include <cmath>

#include "common/engine.h"
#include "common/joystick.h"
#include "control/orbit.h"

namespace wh {

WH_REGISTER_COMPONENT(OrbitFollow);
void OrbitFollow::Describe(ClassBuilder& d) {
    d.Field("Orbit", &OrbitFollow::Orbit)
        .Field("Target", &OrbitFollow::Target)
        .Field("Stick", &OrbitFollow::Stick)
        .Field("MoveStick", &OrbitFollow::MoveStick)
        .Field("FollowRate", &OrbitFollow::FollowRate)
        .Field("SettleSpeed", &OrbitFollow::SettleSpeed)
        .Field("MaxTurn", &OrbitFollow::MaxTurn)
        .Field("RecenterDelay", &OrbitFollow::RecenterDelay)
        .Field("BackAngle", &OrbitFollow::BackAngle)
        .Field("MinSpeed", &OrbitFollow::MinSpeed)
        .Field("TurnRate", &OrbitFollow::TurnRate)
        .Field("MouseTurn", &OrbitFollow::MouseTurn)
        .Field("MouseTilt", &OrbitFollow::MouseTilt);
}

float OrbitFollow::HeadingBehind(Vec3 forward) {
    // Azimuth 0 looks along +z and 0.5 along +x; with the orbit's negative
    // length the camera stands on the far side of that heading, behind.
    return std::atan2(forward.x, forward.z) / kPi;
}

void OrbitFollow::Start() {
    if (SceneObject* t = Target.get()) {
        lastSpot_ = t->position();
        haveSpot_ = true;
    }
}

void OrbitFollow::Update() {
    class Orbit* orbit = Orbit.get();
    if (!orbit) return;
    const float dt = clock().deltaTime();
    // How fast and which way the animal goes, from where it stood last frame.
    SceneObject* target = Target.get();
    Vec3 velocity;
    if (target) {
        const Vec3 p = target->position();
        if (haveSpot_ && dt > 0) velocity = (p - lastSpot_) / dt;
        velocity.y = 0;
        lastSpot_ = p;
        haveSpot_ = true;
    }

    // The player's own turn: applied as asked, and the follow waits.
    const InputState& in = engine().input();
    if (in.pointerCaptured()) {
        // Dragging up looks down on the animal (the orbit clamps the tilt).
        const Vec2 look = in.mouseLookDelta();
        orbit->Data.Azimuth += look.x * MouseTurn;
        orbit->Data.Zenith -= look.y * MouseTilt;
        if (look.x != 0 || look.y != 0) sinceTurned_ = 0;
        return;
    }
    VirtualJoystick* stick = Stick.get();
    const float turn = stick ? stick->axisX() : 0.0f;
    if (std::fabs(turn) > 1e-3f) {
        orbit->Data.Azimuth += turn * TurnRate * dt;
        sinceTurned_ = 0;
        return;
    }
    sinceTurned_ += dt;

    // The lazy follow: only a while after the player's last turn, and only
    // while the animal walks under the player's hand.
    if (!target || FollowRate <= 0 || dt <= 0 || sinceTurned_ < RecenterDelay) return;
    if (VirtualJoystick* move = MoveStick.get(); move && !move->isOffCentre()) return;
    if (velocity.Length() < std::max(MinSpeed, 1e-3f)) return;
    const float want = HeadingBehind(velocity);
    // Shortest way round, in degrees.
    const float gap = mathf::DeltaAngle(orbit->Data.Azimuth * 180.0f, want * 180.0f);
    const float off = std::fabs(gap);
    // Walking towards the camera: it backs away without turning round. Just
    // short of that the follow fades out, so the turn does not jump.
    const float back = std::clamp(BackAngle, 1.0f, 180.0f);
    if (off >= back) return;
    const float share = off <= 90.0f || back <= 90.0f ? 1.0f : (back - off) / (back - 90.0f);
    // A share of the gap per second, never faster than MaxTurn (a sideways
    // run curves wide instead of spinning), but never slower than SettleSpeed,
    // so the camera comes to rest exactly behind instead of creeping on.
    float step = gap * std::min(1.0f, FollowRate * dt);
    const float fastest = std::max(0.0f, MaxTurn) * dt;
    if (std::fabs(step) > fastest) step = std::copysign(fastest, gap);
    const float slowest = std::min(std::max(0.0f, SettleSpeed) * 180.0f * dt, fastest);
    if (std::fabs(step) < slowest) step = std::copysign(std::min(off, slowest), gap);
    orbit->Data.Azimuth += step * share / 180.0f;
}

}  // namespace wh
