// The bot's hands: turn what it wants (BotIntent) into a player's input for
// the frame, in the input script's form ({"events": [...]}, no frame
// numbers): a finger on the movement stick (down at the stick's centre, then
// dragged the way to go, lifted when it stands or a window covers the
// stick), a second finger on the camera stick that swings the view round
// when the way leads across or back towards the camera (the camera does not
// follow an animal that runs at it), and HUD buttons pressed through their
// keys (E drink, F eat, R love, Space bite, Return closes a task window,
// Escape, M).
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

    // The fingers the bot holds the movement and the camera stick with.
    static constexpr int kStickFinger = 1;
    static constexpr int kCameraFinger = 2;

  private:
    // One finger on a stick: down at its centre, then dragged by an offset.
    struct Finger {
        int id = 0;
        bool down = false;
        Vec2 grab, at;
        // want: the stick is to be held with this offset (pixels); held: the
        // stick holds the finger now.
        void Play(bool want, Vec2 center, Vec2 offset, bool held, Json& events);
    };
    void Stick(const BotView& v, const BotIntent& want, BotRandom& rng, Json& events);
    void Keys(const BotIntent& want, const ControlMap& controls, Json& events);

    Finger move_{kStickFinger, false, {}, {}}, camera_{kCameraFinger, false, {}, {}};
    bool swinging_ = false;  // the camera finger is turning the view
    std::string held_;       // the key held down since the last frame, if any
    int side_ = 0;           // the side it passes the thing in its way (SteerAround)
    // Getting unstuck: when the animal makes no headway it walks sideways for a moment.
    Vec3 lastSpot_;
    float lastSpotTime_ = -1;
    float escapeUntil_ = -1;
    Vec3 escapeWay_;
};

}  // namespace wh
