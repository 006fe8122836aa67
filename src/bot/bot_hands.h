// The bot's hands: turn what it wants (BotIntent) into a player's input for
// the frame, in the input script's form ({"events": [...]}, no frame
// numbers): a finger on the movement stick (down at the stick's centre, then
// dragged the way to go, lifted when it stands or a window covers the
// stick) and HUD buttons pressed through their keys (E drink, F eat, R love,
// Space bite, Return closes a task window, Escape, M).
//
//   BotHands hands;
//   Json events = hands.Play(view, intent, random);
#pragma once

#include "bot/bot_brain.h"
#include "common/registry.h"

namespace wh {

class BotHands {
  public:
    Json Play(const BotView& v, const BotIntent& want, BotRandom& rng);

    // The finger the bot holds the movement stick with.
    static constexpr int kStickFinger = 1;

  private:
    void Stick(const BotView& v, const BotIntent& want, BotRandom& rng, Json& events);
    void Keys(const BotIntent& want, Json& events);

    bool fingerDown_ = false;
    Vec2 grab_;         // where the finger went down (the stick's centre)
    Vec2 fingerAt_;     // where it was last moved to
    std::string held_;  // the key held down since the last frame, if any
    int side_ = 0;      // the side it passes the thing in its way (SteerAround)
    // Getting unstuck: when the animal makes no headway it walks sideways for a moment.
    Vec3 lastSpot_;
    float lastSpotTime_ = -1;
    float escapeUntil_ = -1;
    Vec3 escapeWay_;
};

}  // namespace wh
