// On-screen virtual joysticks. A VirtualJoystick is a component with a name
// ("MovementJoystick", "CameraJoystick"), a screen area in which a touch
// grabs it, a radius, an axis value in -1..1 per axis (finite whatever the
// stick is fed: a NaN touch or pad reads as centre) and per-axis speed
// factors (speedX, speedY) that other code writes. Every frame in which a
// stick is off centre it raises the global move event; the frame it returns
// to centre it raises the move-end event. Keys and gamepad sticks drive the
// sticks as if touched (see `keys`), raising the same events.
//
// A stick can also move an object itself, as scene data configures:
//   actionX "turn":    yaw += axisX * speedX * scaleX degrees per second
//   actionY "forward": move along the target's forward by axisY * speedY * scaleY
//                      units per second (through its CharacterController if it
//                      has one, with gravity), "pitch" tilts a camera rig.
// With `frame` set (the camera), a turn + forward stick steers instead: the
// deflection is a direction on the ground as seen from the frame (up: away
// from it, down: towards it, right: its right). The target turns to face that
// direction at speedX * scaleX degrees per second and walks the way it faces
// at |axis| * speedY * scaleY units per second, slowed while it still faces
// away from where it is told to go (standing while it turns round). While the
// frame is inactive (another camera shows the scene) the stick turns and
// moves as above.
//
// Listening (checked: a subscription ends when its token is destroyed):
//   JoystickSubscription sub = JoystickEvents::OnMove([](const MovingJoystick& m) {
//       if (m.joystickName == "MovementJoystick") m.joystick->speedX = 40;
//   });
#pragma once

#include <functional>
#include <string>

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class VirtualJoystick;

// What a move or move-end event carries.
struct MovingJoystick {
    std::string joystickName;
    Vec2 joystickAxis;              // -1..1 each
    Ref<VirtualJoystick> joystick;  // the stick itself (speed factors are writable)
};

// A subscription token: unsubscribes when destroyed (or on Reset). Movable.
class JoystickSubscription {
  public:
    JoystickSubscription() = default;
    explicit JoystickSubscription(uint64_t id) : id_(id) {}
    JoystickSubscription(JoystickSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    JoystickSubscription& operator=(JoystickSubscription&& o) noexcept;
    JoystickSubscription(const JoystickSubscription&) = delete;
    JoystickSubscription& operator=(const JoystickSubscription&) = delete;
    ~JoystickSubscription() { Reset(); }
    void Reset();
    bool active() const { return id_ != 0; }

  private:
    uint64_t id_ = 0;
};

// The package's two global events. Listeners may subscribe or unsubscribe
// (also others) from inside a handler: a listener removed during a dispatch
// is not called afterwards; one added during it is called from the next one.
class JoystickEvents {
  public:
    using Handler = std::function<void(const MovingJoystick&)>;
    [[nodiscard]] static JoystickSubscription OnMove(Handler h);
    [[nodiscard]] static JoystickSubscription OnMoveEnd(Handler h);
    // Raised by the sticks; public for tools and tests.
    static void RaiseMove(const MovingJoystick& m);
    static void RaiseMoveEnd(const MovingJoystick& m);
    static int listenerCount();
};

enum class JoystickKeys { None, Movement, Camera };
}  // namespace wh
WH_ENUM_NAMES(wh::JoystickKeys, "none", "movement", "camera")
namespace wh {
enum class JoystickAction { None, Turn, Forward, Pitch, Strafe };
}  // namespace wh
WH_ENUM_NAMES(wh::JoystickAction, "none", "turn", "forward", "pitch", "strafe")
namespace wh {

class VirtualJoystick : public Component {
    WH_COMPONENT(VirtualJoystick, Component)
  public:
    std::string joystickName = "MovementJoystick";
    // Touch area as fractions of the screen (x, y from the bottom-left,
    // width, height); a touch that begins inside grabs the stick.
    Rect area{0, 0, 0.5f, 0.6f};
    // Base centre as fractions of the screen and the stick's radius in
    // reference pixels (scaled with the screen height against 720).
    Vec2 center{0.15f, 0.25f};
    float radius = 90;
    // The base moves to where the touch began (inside the area).
    bool dynamicCenter = false;
    float deadZone = 0.05f;
    // Speed factors, written by game code (the gaits).
    float speedX = 1, speedY = 1;
    // Which keys drive it: movement (WASD, arrows, gamepad left stick) or
    // camera (J/L turn, I/K tilt, or the camera keys of the player's
    // controls; gamepad right stick).
    JoystickKeys keys = JoystickKeys::Movement;
    // What it does itself to `target` (nothing when target is unset).
    Ref<SceneObject> target;
    // The view that a turn + forward stick steers in (see above); none: the
    // stick turns and moves the target in its own frame.
    Ref<SceneObject> frame;
    JoystickAction actionX = JoystickAction::None;
    JoystickAction actionY = JoystickAction::None;
    float scaleX = 3.0f;  // degrees per second per unit of speedX (turn, pitch)
    float scaleY = 0.6f;  // units per second per unit of speedY (forward, strafe)
    float gravity = 20;   // units per second squared when moving a character controller
    float minPitch = -30, maxPitch = 60;
    bool visible = true;
    Color baseColor{1, 1, 1, 0.25f};
    Color knobColor{1, 1, 1, 0.6f};

    Vec2 axis() const { return axis_; }
    float axisX() const { return axis_.x; }
    float axisY() const { return axis_.y; }
    bool isTouched() const { return finger_ != kNoFinger; }
    bool isOffCentre() const { return axis_.x != 0 || axis_.y != 0; }
    // Base centre and radius on the screen, in pixels (origin bottom-left).
    Vec2 ScreenCenter() const;
    float ScreenRadius() const;

    void Update() override;
    void OnGUI() override;
    void OnDisable() override;

  private:
    static constexpr int kNoFinger = -1000000;
    void ApplyMotion(float dt);
    Vec3 Steer(SceneObject& t, const SceneObject& view, float dt) const;
    Vec2 axis_;
    Vec2 grabCenter_;
    int finger_ = kNoFinger;
    bool wasOffCentre_ = false;
    float fallSpeed_ = 0;
    float pitch_ = 0;
};

}  // namespace wh
