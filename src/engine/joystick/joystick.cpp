// The virtual-joystick package (see joystick.h): the global move and
// move-end events, and the sticks themselves. A stick reads the touches in
// its own per-frame step, raises its events, then moves its target.
#include "common/joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/engine.h"
#include "common/gui.h"
#include "common/physics.h"
#include "common/scene.h"
#include "common/ui.h"

namespace wh {

// ---- events ------------------------------------------------------------------

namespace {
struct Listener {
    uint64_t id;
    bool end;  // move-end listener
    JoystickEvents::Handler fn;
};
struct Registry {
    std::vector<Listener> listeners;
    uint64_t next = 1;
};
Registry& Reg() {
    static Registry r;
    return r;
}
JoystickSubscription Add(bool end, JoystickEvents::Handler h) {
    Registry& r = Reg();
    uint64_t id = r.next++;
    r.listeners.push_back({id, end, std::move(h)});
    return JoystickSubscription(id);
}
void Raise(bool end, const MovingJoystick& m) {
    Registry& r = Reg();
    std::vector<uint64_t> ids;
    for (auto& l : r.listeners)
        if (l.end == end) ids.push_back(l.id);
    for (uint64_t id : ids) {
        // Skip listeners removed by an earlier handler of this dispatch.
        auto it = std::find_if(r.listeners.begin(), r.listeners.end(),
                               [&](const Listener& l) { return l.id == id; });
        if (it == r.listeners.end() || !it->fn) continue;
        JoystickEvents::Handler fn = it->fn;  // a copy: the handler may unsubscribe itself
        fn(m);
    }
}
}  // namespace

JoystickSubscription& JoystickSubscription::operator=(JoystickSubscription&& o) noexcept {
    if (this != &o) {
        Reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void JoystickSubscription::Reset() {
    if (!id_) return;
    auto& ls = Reg().listeners;
    std::erase_if(ls, [&](const Listener& l) { return l.id == id_; });
    id_ = 0;
}

JoystickSubscription JoystickEvents::OnMove(Handler h) {
    return Add(false, std::move(h));
}
JoystickSubscription JoystickEvents::OnMoveEnd(Handler h) {
    return Add(true, std::move(h));
}
void JoystickEvents::RaiseMove(const MovingJoystick& m) {
    Raise(false, m);
}
void JoystickEvents::RaiseMoveEnd(const MovingJoystick& m) {
    Raise(true, m);
}
int JoystickEvents::listenerCount() {
    return static_cast<int>(Reg().listeners.size());
}

// ---- the stick ---------------------------------------------------------------------

WH_REGISTER_COMPONENT(VirtualJoystick);
void VirtualJoystick::Describe(ClassBuilder& d) {
    d.Field("joystickName", &VirtualJoystick::joystickName)
        .Field("area", &VirtualJoystick::area)
        .Field("center", &VirtualJoystick::center)
        .Field("radius", &VirtualJoystick::radius)
        .Field("dynamicCenter", &VirtualJoystick::dynamicCenter)
        .Field("deadZone", &VirtualJoystick::deadZone)
        .Field("speedX", &VirtualJoystick::speedX)
        .Field("speedY", &VirtualJoystick::speedY)
        .Field("keys", &VirtualJoystick::keys)
        .Field("target", &VirtualJoystick::target)
        .Field("frame", &VirtualJoystick::frame)
        .Field("actionX", &VirtualJoystick::actionX)
        .Field("actionY", &VirtualJoystick::actionY)
        .Field("scaleX", &VirtualJoystick::scaleX)
        .Field("scaleY", &VirtualJoystick::scaleY)
        .Field("gravity", &VirtualJoystick::gravity)
        .Field("minPitch", &VirtualJoystick::minPitch)
        .Field("maxPitch", &VirtualJoystick::maxPitch)
        .Field("visible", &VirtualJoystick::visible)
        .Field("baseColor", &VirtualJoystick::baseColor)
        .Field("knobColor", &VirtualJoystick::knobColor);
}

namespace {
// The stick's resting centre: `center` as fractions of the part of the
// screen clear of notches and rounded corners, so a thumb finds it whole.
Vec2 RestCentre(const InputState& in, Vec2 center) {
    const Vec2 s = in.screenSize();
    const ScreenInsets& i = in.safeInsets();
    return {i.left + center.x * std::max(0.0f, s.x - i.left - i.right),
            i.bottom + center.y * std::max(0.0f, s.y - i.bottom - i.top)};
}
}  // namespace

Vec2 VirtualJoystick::ScreenCenter() const {
    if (isTouched() && dynamicCenter) return grabCenter_;
    return RestCentre(engine().input(), center);
}

float VirtualJoystick::ScreenRadius() const {
    return std::max(1.0f, radius * HudUnit(engine().input()));
}

void VirtualJoystick::OnDisable() {
    finger_ = kNoFinger;
    if (wasOffCentre_) {
        // Hidden while held: the stick returns to centre and says so.
        axis_ = {};
        wasOffCentre_ = false;
        JoystickEvents::RaiseMoveEnd({joystickName, axis_, Ref<VirtualJoystick>(this)});
    }
    axis_ = {};
}

namespace {
// The stick's axes from whatever it is fed: within the unit circle, and
// always finite. A NaN axis reads as centre; an infinite one as full
// deflection its way (the other axis then yields to it). The length is taken
// in double so that a huge finite offset does not overflow into infinity.
Vec2 ClampUnit(Vec2 v) {
    double x = std::isnan(v.x) ? 0.0 : v.x, y = std::isnan(v.y) ? 0.0 : v.y;
    if (std::isinf(x) || std::isinf(y)) {
        x = std::isinf(x) ? std::copysign(1.0, x) : 0.0;
        y = std::isinf(y) ? std::copysign(1.0, y) : 0.0;
    }
    const double l = std::hypot(x, y);
    if (l > 1) {
        x /= l;
        y /= l;
    }
    return {std::clamp(static_cast<float>(x), -1.0f, 1.0f), std::clamp(static_cast<float>(y), -1.0f, 1.0f)};
}
float Key(const InputState& in, const std::string& k) {
    return in.GetKey(k) ? 1.0f : 0.0f;
}
}  // namespace

void VirtualJoystick::Update() {
    const InputState& in = engine().input();
    Vec2 screen = in.screenSize();
    Vec2 a;
    // A window that owns the screen hides the stick: it lets go of its finger
    // and takes none until the window closes. Keys and the gamepad still
    // drive it (a task window that pops up does not stop a walk).
    const bool covered = IsModalOpen(scene());
    if (covered) finger_ = kNoFinger;
    // A finger that holds the stick, or a new one that lands in its area.
    if (finger_ != kNoFinger) {
        const Touch* t = in.FindTouch(finger_);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) finger_ = kNoFinger;
    }
    if (finger_ == kNoFinger && !covered) {
        Rect r{area.x * screen.x, area.y * screen.y, area.width * screen.x, area.height * screen.y};
        for (const Touch& t : in.touches()) {
            if (t.phase != TouchPhase::Began || !r.Contains(t.position)) continue;
            if (IsPointerOverUI(scene(), t.position)) continue;
            bool taken = false;  // another stick already holds this finger
            for (VirtualJoystick* j : scene().FindAll<VirtualJoystick>())
                if (j != this && j->finger_ == t.fingerId) taken = true;
            if (taken) continue;
            finger_ = t.fingerId;
            grabCenter_ = dynamicCenter ? t.position : RestCentre(in, center);
            break;
        }
    }
    if (finger_ != kNoFinger) {
        const Touch* t = in.FindTouch(finger_);
        a = ClampUnit((t->position - grabCenter_) / ScreenRadius());
    } else if (keys == JoystickKeys::Movement) {
        a = ClampUnit({in.GetAxis("Horizontal"), in.GetAxis("Vertical")});
    } else if (keys == JoystickKeys::Camera) {
        Vec2 pad = in.gamepadRight();
        const DirectionKeys& k = in.lookKeys();
        a = ClampUnit({Key(in, k.right) - Key(in, k.left) + pad.x, Key(in, k.up) - Key(in, k.down) + pad.y});
    }
    if (a.Length() < deadZone) a = {};
    axis_ = a;

    if (isOffCentre()) {
        wasOffCentre_ = true;
        JoystickEvents::RaiseMove({joystickName, axis_, Ref<VirtualJoystick>(this)});
    } else if (wasOffCentre_) {
        wasOffCentre_ = false;
        JoystickEvents::RaiseMoveEnd({joystickName, axis_, Ref<VirtualJoystick>(this)});
    }
    // A handler may have hidden or removed the stick or its target.
    if (isActiveAndEnabled()) ApplyMotion(clock().deltaTime());
}

void VirtualJoystick::ApplyMotion(float dt) {
    SceneObject* t = target.get();
    if (!t || dt <= 0) return;
    float rateX = axis_.x * speedX * scaleX, rateY = axis_.y * speedY * scaleY;
    Vec3 move;
    auto flat = [](Vec3 v) {
        v.y = 0;
        return v.Normalized();
    };
    // A turn + forward stick with a view frame steers instead (see the header).
    const SceneObject* view = frame.get();
    const bool steers = view && view->activeInHierarchy() && actionX == JoystickAction::Turn &&
                        actionY == JoystickAction::Forward;
    if (steers) move = Steer(*t, *view, dt);
    switch (steers ? JoystickAction::None : actionX) {
        case JoystickAction::Turn:
            if (rateX != 0) t->Rotate({0, rateX * dt, 0}, true);
            break;
        case JoystickAction::Strafe:
            move += flat(t->right()) * (rateX * dt);
            break;
        case JoystickAction::Forward:
            move += flat(t->forward()) * (rateX * dt);
            break;
        case JoystickAction::Pitch:
            pitch_ += rateX * dt;
            break;
        case JoystickAction::None:
            break;
    }
    switch (steers ? JoystickAction::None : actionY) {
        case JoystickAction::Forward:
            move += flat(t->forward()) * (rateY * dt);
            break;
        case JoystickAction::Strafe:
            move += flat(t->right()) * (rateY * dt);
            break;
        case JoystickAction::Turn:
            if (rateY != 0) t->Rotate({0, rateY * dt, 0}, true);
            break;
        case JoystickAction::Pitch:
            pitch_ -= rateY * dt;
            break;  // stick up looks up
        case JoystickAction::None:
            break;
    }
    if (actionX == JoystickAction::Pitch || actionY == JoystickAction::Pitch) {
        pitch_ = mathf::Clamp(pitch_, minPitch, maxPitch);
        Vec3 e = t->localEulerAngles();
        t->SetLocalEulerAngles({pitch_, e.y, 0});
    }
    bool moves = actionX == JoystickAction::Forward || actionX == JoystickAction::Strafe ||
                 actionY == JoystickAction::Forward || actionY == JoystickAction::Strafe;
    if (!moves) return;
    if (CharacterController* cc = t->GetComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) {
        // Gravity accumulates while airborne; grounded, a small push keeps the
        // controller on slopes and steps.
        fallSpeed_ = cc->isGrounded() ? -1.0f : fallSpeed_ - gravity * dt;
        fallSpeed_ = std::max(fallSpeed_, -50.0f);
        move.y = fallSpeed_ * dt;
        cc->Move(move);
    } else if (move.SqrLength() > 0) {
        t->SetPosition(t->position() + move);
    }
}

Vec3 VirtualJoystick::Steer(SceneObject& t, const SceneObject& view, float dt) const {
    // The ground directions of the view: ahead and to its right.
    Vec3 ahead = view.forward();
    ahead.y = 0;
    if (ahead.SqrLength() < 1e-6f) ahead = {view.up().x, 0, view.up().z};  // looking straight down
    if (ahead.SqrLength() < 1e-6f) return {};
    ahead = ahead.Normalized();
    const Vec3 right{ahead.z, 0, -ahead.x};
    Vec3 want = ahead * axis_.y + right * axis_.x;
    const float amount = std::min(want.Length(), 1.0f);
    if (amount < 1e-6f) return {};
    want = want.Normalized();
    // Turn towards it, no faster than the turn rate.
    Vec3 facing = t.forward();
    facing.y = 0;
    if (facing.SqrLength() > 1e-6f) {
        const float yaw = std::atan2(facing.x, facing.z) / kDeg2Rad;
        const float goal = std::atan2(want.x, want.z) / kDeg2Rad;
        const float turn =
            mathf::DeltaAngle(yaw, mathf::MoveTowardsAngle(yaw, goal, std::fabs(speedX * scaleX) * dt));
        if (turn != 0) t.Rotate({0, turn, 0}, true);
        facing = t.forward();
        facing.y = 0;
    }
    if (facing.SqrLength() < 1e-6f) facing = want;
    facing = facing.Normalized();
    // Walk the way it faces, only as far as it faces the way it is sent.
    const float along = std::max(0.0f, Vec3::Dot(facing, want));
    return facing * (amount * along * speedY * scaleY * dt);
}

void VirtualJoystick::OnGUI() {
    if (!visible || IsModalOpen(scene())) return;
    float h = static_cast<float>(Gui::screenHeight());
    Vec2 c = ScreenCenter();
    float r = ScreenRadius();
    Vec2 gc{c.x, h - c.y};
    Color saved = Gui::color();
    Gui::SetColor(saved * baseColor);
    Gui::DrawTexture({gc.x - r, gc.y - r, 2 * r, 2 * r}, "circle");
    Gui::SetColor(saved * Color{1, 1, 1, baseColor.a * 2.0f});
    Gui::DrawTexture({gc.x - r, gc.y - r, 2 * r, 2 * r}, "ring");
    float kr = r * 0.45f;
    Vec2 k{gc.x + axis_.x * r, gc.y - axis_.y * r};
    Gui::SetColor(saved * knobColor);
    Gui::DrawTexture({k.x - kr, k.y - kr, 2 * kr, 2 * kr}, "circle");
    Gui::SetColor(saved);
}

}  // namespace wh
