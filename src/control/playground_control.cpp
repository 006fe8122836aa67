// PlaygroundControl: stick and keys to CharacterSystem and the orbit camera.
#include "control/playground_control.h"

#include "character/character_system.h"
#include "common/clock.h"
#include "common/engine.h"
#include "common/joystick.h"
#include "control/orbit.h"

namespace wh {

// Builds one camera-relative world direction per frame from stick or axes and passes it to the
// character, then handles the attack and jump keys.
WH_REGISTER_COMPONENT(PlaygroundControl);
void PlaygroundControl::Describe(ClassBuilder& d) {
    using P = PlaygroundControl;
    d.Field("character", &P::character)
        .Field("MoveStick", &P::MoveStick)
        .Field("CameraStick", &P::CameraStick)
        .Field("Orbit", &P::Orbit)
        .Field("AttackKey", &P::AttackKey)
        .Field("JumpKey", &P::JumpKey)
        .Field("TurnRate", &P::TurnRate)
        .Field("IntroRunSeconds", &P::IntroRunSeconds);
}

void PlaygroundControl::Update() {
    CharacterSystem* c = character.get();
    if (!c || !c->isActiveAndEnabled()) return;
    const InputState& in = engine().input();
    OrbitSceneObject* orbit = Orbit.get();

    // Only the azimuth changes here; the rig moves in LateUpdate, so the walk direction below
    // still uses the view as last placed.
    if (VirtualJoystick* cam = CameraStick.get(); cam && orbit)
        orbit->Data.Azimuth += cam->axisX() * TurnRate * clock().deltaTime();

    Vec2 stick = MoveStick ? MoveStick->axis() : Vec2{in.GetAxis("Horizontal"), in.GetAxis("Vertical")};
    // Zeroing the duration makes the first stick movement or touch end the intro run for good.
    if (stick.SqrLength() > 0 || in.touchCount() > 0) IntroRunSeconds = 0;
    if (clock().time() < IntroRunSeconds) stick = {1.0f, 0.12f};
    // Camera-relative: up on the stick walks away from the camera.
    Vec3 forward = orbit ? orbit->object().forward() : Vec3::Forward();
    // Flattening keeps a tilted camera from slowing the walk: (0, -0.6, 0.8) becomes (0, 0, 1). A
    // view straight down leaves nothing, hence the fallback.
    forward.y = 0;
    forward = forward.Normalized();
    if (forward == Vec3::Zero()) forward = Vec3::Forward();
    const Vec3 right = Vec3::Cross(Vec3::Up(), forward);
    Vec3 dir = right * stick.x + forward * stick.y;
    // Caps diagonals, so (1, 1) becomes about (0.71, 0.71), while a half-pushed stick keeps its
    // smaller length.
    if (dir.Length() > 1) dir = dir.Normalized();
    c->Moving(dir, 1);

    if (!AttackKey.empty() && in.GetKeyDown(AttackKey)) c->Attack();
    if (!JumpKey.empty() && in.GetKeyDown(JumpKey)) c->Jump();
}

}  // namespace wh
