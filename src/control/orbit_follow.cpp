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
        .Field("FollowRate", &OrbitFollow::FollowRate)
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
    if (!target || FollowRate <= 0) return;
    Vec3 f = target->forward();
    f.y = 0;
    if (f.SqrLength() < 1e-6f) return;
    float want = HeadingBehind(f);
    // Shortest way round, in half turns.
    float gap = mathf::DeltaAngle(orbit->Data.Azimuth * 180.0f, want * 180.0f) / 180.0f;
    orbit->Data.Azimuth += gap * std::min(1.0f, FollowRate * dt);
}

}  // namespace wh
