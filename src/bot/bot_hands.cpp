// The bot's fingers on the stick and on the keys (bot_hands.h).
#include "bot/bot_hands.h"

#include <cmath>

#include "bot/bot_steer.h"

namespace wh {

namespace {

// The key of a press as the player's controls have it; empty for none.
std::string KeyOf(BotPress p, const ControlMap& controls) {
    switch (p) {
        case BotPress::Drink:
            return controls.Key("Drink");
        case BotPress::Eat:
            return controls.Key("Eat");
        case BotPress::Love:
            return controls.Key("Love");
        case BotPress::Bite:
            return controls.Key("Attack");
        case BotPress::CloseWindow:
            return "Return";
        case BotPress::Escape:
            return "Escape";
        case BotPress::Map:
            return controls.Key("Map");
        case BotPress::None:
            break;
    }
    return {};
}

Json TouchEvent(int id, Vec2 at, const char* phase) {
    return Json{{"touch", {{"id", id}, {"x", at.x}, {"y", at.y}, {"phase", phase}}}};
}

// Turning this far off the way it is to face is close enough.
constexpr float kFacedCos = 0.985f;
// The small push that turns the animal on the spot (it creeps while it turns).
constexpr float kTurnPush = 0.12f;

}  // namespace

Json BotHands::Play(const BotView& v, const BotIntent& want, BotRandom& rng) {
    Json events = Json::array();
    Stick(v, want, rng, events);
    Keys(want, v.controls, events);
    return Json{{"events", std::move(events)}};
}

void BotHands::Stick(const BotView& v, const BotIntent& want, BotRandom& rng, Json& events) {
    Vec3 way;
    float amount = 0;
    if (v.inGame && v.window == BotWindow::None && v.stickFound && !v.dead) {
        if (want.walk) {
            std::vector<BotSpot> circles = v.obstacles;
            circles.insert(circles.end(), v.avoid.begin(), v.avoid.end());
            way = SteerAround(v.position, want.target, v.bodyRadius, circles, side_);
            amount = want.amount;
            if (v.time < escapeUntil_) way = escapeWay_;
        } else if (want.face) {
            way = Flat(want.faceAt - v.position);
            const float l = way.Length();
            if (l > 1e-4f && Vec3::Dot(v.facing, way / l) < kFacedCos) amount = kTurnPush;
        }
    }
    // Stuck: no headway for a while though the stick says walk.
    const bool walking = want.walk && amount > 0.3f && way.SqrLength() > 0;
    if (walking) {
        if (lastSpotTime_ < 0) {
            lastSpot_ = v.position;
            lastSpotTime_ = v.time;
        } else if (v.time - lastSpotTime_ > 1.5f) {
            if (FlatDistance(v.position, lastSpot_) < 0.6f && v.time >= escapeUntil_) {
                // Walk off sideways for a moment, the side drawn afresh each time.
                const float s = rng.Range(0, 1) < 0.5f ? 1.0f : -1.0f;
                escapeWay_ = Vec3{-way.z * s, 0, way.x * s} + way * -0.3f;
                escapeUntil_ = v.time + 1.2f;
            }
            lastSpot_ = v.position;
            lastSpotTime_ = v.time;
        }
    } else {
        lastSpotTime_ = -1;
    }

    const Vec2 stick = amount > 0 ? StickFor(way, v.viewAhead, amount) : Vec2{};
    const bool wantStick = stick.x != 0 || stick.y != 0;
    move_.Play(wantStick, v.stickCenter, stick * (v.stickRadius * 0.99f), v.stickHeld, events);

    // The view: swing it round while the way leads across or back towards
    // the camera, until it looks nearly the way the animal goes.
    float swing = 0;
    if (walking && v.cameraStickFound) {
        const Vec3 w = Flat(way).Normalized();
        const float ahead = Vec3::Dot(w, v.viewAhead);
        swinging_ = swinging_ ? ahead < 0.8f : ahead < 0.2f;
        const Vec3 right{v.viewAhead.z, 0, -v.viewAhead.x};
        if (swinging_)
            swing = Vec3::Dot(w, right) >= 0 ? 1.0f : -1.0f;  // the stick's right turns the view right
    } else {
        swinging_ = false;
    }
    camera_.Play(swing != 0, v.cameraStickCenter, {swing * 0.8f * v.cameraStickRadius, 0}, v.cameraStickHeld,
                 events);
}

void BotHands::Finger::Play(bool want, Vec2 center, Vec2 offset, bool held, Json& events) {
    if (down && (!want || !held)) {
        events.push_back(TouchEvent(id, at, "ended"));
        down = false;
        return;  // a new touch goes down in a later frame
    }
    if (!want) return;
    if (!down) {
        grab = center;
        at = grab;
        down = true;
        events.push_back(TouchEvent(id, grab, "began"));
        return;
    }
    const Vec2 to = grab + offset;
    if (Vec2::Distance(to, at) > 1.0f) {
        at = to;
        events.push_back(TouchEvent(id, to, "moved"));
    }
}

void BotHands::Keys(const BotIntent& want, const ControlMap& controls, Json& events) {
    const std::string key = KeyOf(want.press, controls);
    if (!held_.empty()) {
        events.push_back(Json{{"keyUp", held_}});
        const bool same = held_ == key;
        held_.clear();
        if (same) return;  // up and down again in one frame would be no press
    }
    if (!key.empty()) {
        events.push_back(Json{{"keyDown", key}});
        held_ = key;
    }
}

}  // namespace wh
