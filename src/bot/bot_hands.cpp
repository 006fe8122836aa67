// The bot's fingers on the stick and on the keys (bot_hands.h).
#include "bot/bot_hands.h"

#include <cmath>

#include "bot/bot_steer.h"

namespace wh {

namespace {

const char* KeyOf(BotPress p) {
    switch (p) {
        case BotPress::Drink:
            return "E";
        case BotPress::Eat:
            return "F";
        case BotPress::Love:
            return "R";
        case BotPress::Bite:
            return "Space";
        case BotPress::CloseWindow:
            return "Return";
        case BotPress::Escape:
            return "Escape";
        case BotPress::Map:
            return "M";
        case BotPress::None:
            break;
    }
    return nullptr;
}

Json TouchEvent(Vec2 at, const char* phase) {
    return Json{{"touch", {{"id", BotHands::kStickFinger}, {"x", at.x}, {"y", at.y}, {"phase", phase}}}};
}

// Turning this far off the way it is to face is close enough.
constexpr float kFacedCos = 0.985f;
// The small push that turns the animal on the spot (it creeps while it turns).
constexpr float kTurnPush = 0.12f;

}  // namespace

Json BotHands::Play(const BotView& v, const BotIntent& want, BotRandom& rng) {
    Json events = Json::array();
    Stick(v, want, rng, events);
    Keys(want, events);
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
    if (fingerDown_ && (!wantStick || !v.stickHeld)) {
        events.push_back(TouchEvent(fingerAt_, "ended"));
        fingerDown_ = false;
        return;  // a new touch goes down in a later frame
    }
    if (!wantStick) return;
    if (!fingerDown_) {
        grab_ = v.stickCenter;
        fingerAt_ = grab_;
        fingerDown_ = true;
        events.push_back(TouchEvent(grab_, "began"));
        return;
    }
    const Vec2 at = grab_ + stick * (v.stickRadius * 0.99f);
    if (Vec2::Distance(at, fingerAt_) > 1.0f) {
        fingerAt_ = at;
        events.push_back(TouchEvent(at, "moved"));
    }
}

void BotHands::Keys(const BotIntent& want, Json& events) {
    const char* key = KeyOf(want.press);
    if (!held_.empty()) {
        events.push_back(Json{{"keyUp", held_}});
        const bool same = key && held_ == key;
        held_.clear();
        if (same) return;  // up and down again in one frame would be no press
    }
    if (key) {
        events.push_back(Json{{"keyDown", key}});
        held_ = key;
    }
}

}  // namespace wh
