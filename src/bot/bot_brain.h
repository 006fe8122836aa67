// What the bot wants to do in a frame, from what it sees: close a window,
// fight or flee an enemy by its health, drink and eat before the bars run
// low, and otherwise work on the current task (collect its items, breed with
// the mate and wait for the baby, hunt the black cats and dogs). Decide()
// only chooses; bot_hands.h turns the choice into sticks and keys.
//
//   BotMind mind(seed);
//   BotIntent want = mind.Decide(LookAt(engine));
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bot/bot_view.h"

namespace wh {

// The HUD buttons the bot presses (each through its key).
enum class BotPress { None, Drink, Eat, Love, Bite, CloseWindow, Escape, Map };

struct BotIntent {
    std::string doing;  // a word for what it is at ("drink", "collect", "fight", ...)
    // Walk towards `target` (round what stands in the way) with the stick
    // pushed `amount` of the way out.
    bool walk = false;
    Vec3 target;
    float amount = 1;
    // Stand and turn to face `faceAt` (walk wins when both are set).
    bool face = false;
    Vec3 faceAt;
    BotPress press = BotPress::None;
};

// The bot's own pseudo-random numbers (splitmix64): seeded by --seed, so a
// run replays exactly, and apart from the game's random numbers, which the
// bot never draws.
class BotRandom {
  public:
    explicit BotRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Range(float lo, float hi);  // [lo, hi]

  private:
    uint64_t state_;
};

// How the bot plays (figures in seconds, fractions of a bar or hit points).
struct BotStyle {
    float drinkBelow = 0.45f, eatBelow = 0.45f;  // go and refill below these
    float topUpBelow = 0.85f;                    // refill on the way when standing in a zone
    float fullAt = 0.97f;
    float fightRange = 9;  // an enemy this near is dealt with first
    float huntRange = 26;  // on the hunting task, enemies this near are sought out
    int fleeBelowHp = 35;  // below this it runs to a den instead of fighting
    int restUntilHp = 70;  // in a den it waits for this much before going out again
    float windowDelayMin = 0.4f, windowDelayMax = 1.0f;  // reading a task window
    float tapGapMin = 0.12f, tapGapMax = 0.2f;           // between two taps of a button
};

class BotMind {
  public:
    explicit BotMind(uint64_t seed, BotStyle style = {}) : rng_(seed), style_(style) {}
    BotIntent Decide(const BotView& v);
    BotRandom& random() { return rng_; }
    const BotStyle& style() const { return style_; }

  private:
    BotIntent Window(const BotView& v);
    bool Threat(const BotView& v, BotIntent& out);
    bool Needs(const BotView& v, BotIntent& out);
    BotIntent Task(const BotView& v);
    BotIntent Collect(const BotView& v);
    BotIntent Breed(const BotView& v);
    BotIntent Hunt(const BotView& v);
    BotIntent Fight(const BotView& v, const BotEnemy& e);
    BotIntent GoTo(const char* doing, Vec3 target, float amount = 1);
    bool Skipped(uint64_t id, float now) const;
    // Whether a button tap can go out now: a player taps a few times a
    // second, whatever the frame rate.
    bool Tap(const BotView& v);

    BotRandom rng_;
    BotStyle style_;
    enum class Errand { None, Drink, Eat, Rest } errand_ = Errand::None;
    float windowSeen_ = -1, windowDelay_ = 0;
    float nextTap_ = 0;  // when a finger can tap a button again
    // Collectibles it could not reach, with the time it gives them another go.
    std::map<uint64_t, float> skipUntil_;
    uint64_t chasing_ = 0;  // the collectible it walks to
    float chasingSince_ = 0, chasingBest_ = 0;
};

}  // namespace wh
