// OrbitFollow: the heading easing behind the followed animal and the stick turn. See the header.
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
        .Field("TurnRate", &OrbitFollow::TurnRate)
        .Field("MouseTurn", &OrbitFollow::MouseTurn)
        .Field("MouseTilt", &OrbitFollow::MouseTilt);
}

float OrbitFollow::HeadingBehind(Vec3 forward) {
    // Azimuth 0 looks along +z and 0.5 along +x; with the orbit's negative
    // length the camera stands on the far side of that heading, behind.
    return std::atan2(forward.x, forward.z) / kPi;
}

void OrbitFollow::Update() {
    class Orbit* orbit = Orbit.get();
    if (!orbit) return;
    float dt = clock().deltaTime();
    const InputState& in = engine().input();
    if (in.pointerCaptured()) {
        // Dragging up looks down on the animal (the orbit clamps the tilt).
        const Vec2 look = in.mouseLookDelta();
        orbit->Data.Azimuth += look.x * MouseTurn;
        orbit->Data.Zenith -= look.y * MouseTilt;
        return;
    }
    VirtualJoystick* stick = Stick.get();
    float turn = stick ? stick->axisX() : 0.0f;
    if (std::fabs(turn) > 1e-3f) {
        orbit->Data.Azimuth += turn * TurnRate * dt;
        return;
    }
    SceneObject* target = Target.get();
    // How much of the easing applies: all of it, or as much as the movement
    // stick points away from the camera.
    float share = 1;
    if (VirtualJoystick* move = MoveStick.get()) {
        const Vec2 a = move->axis();
        const float held = a.Length();
        if (held > 1e-3f) share = std::max(0.0f, a.y / held);
    }
    if (!target || FollowRate <= 0 || share <= 0) return;
    Vec3 f = target->forward();
    f.y = 0;
    if (f.SqrLength() < 1e-6f) return;
    float want = HeadingBehind(f);
    // Shortest way round, in half turns.
    float gap = mathf::DeltaAngle(orbit->Data.Azimuth * 180.0f, want * 180.0f) / 180.0f;
    // A share of the gap per second, but never slower than SettleSpeed, so
    // the camera comes to rest exactly behind instead of creeping on.
    float step = gap * std::min(1.0f, FollowRate * share * dt);
    const float slowest = std::max(0.0f, SettleSpeed) * share * dt;
    if (std::fabs(step) < slowest) step = std::copysign(std::min(std::fabs(gap), slowest), gap);
    orbit->Data.Azimuth += step;
}

}  // namespace wh
