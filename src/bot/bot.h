// The bot that plays the game: each frame it looks at the live scene (its
// animal's needs and health, the current task and what counts for it, water,
// food, the mate, the enemies and the dens), decides, and plays through the
// same input as a person: a finger on the movement stick and the HUD's keys.
// It never sets game state. Seeded, so a run replays exactly; the runner feeds
// what it plays through the input script machinery, so --record writes a
// script that --input replays to the same dump.
//
// It says on stdout how the run goes (each task done, with the minutes of
// play it took) and asks the engine to quit a second after it has finished
// the chain or the animal has died. In a game whose chain was finished
// before the run it lives on (drinks, eats, fights) until the frames are done.
//
//   Bot bot(seed);
//   RunHeadless(options, [&](Engine& e) { return bot.Play(e); });
#pragma once

#include <cstdint>
#include <string>

#include "bot/bot_brain.h"
#include "bot/bot_hands.h"

namespace wh {

class Engine;

class Bot {
  public:
    explicit Bot(uint64_t seed, BotStyle style = {}) : mind_(seed, style) {}

    // Looks and plays one frame: the input events for the coming frame.
    Json Play(Engine& engine);

    bool finished() const { return doneAt_ >= 0; }
    bool died() const { return diedAt_ >= 0; }
    // Falls the animal woke from in its den (a difficulty that forgives death).
    int wakes() const { return wakes_; }
    // Minutes of play when the chain was finished (or the animal died).
    float minutes() const { return (finished() ? doneAt_ : diedAt_) / 60.0f; }
    // One line on how the run ended (or where it stands).
    std::string Summary() const;

  private:
    void Report(const BotView& v, const BotIntent& want);

    BotMind mind_;
    BotHands hands_;
    bool sawGame_ = false, saidNoGame_ = false, doneBefore_ = false;
    int quest_ = -1;
    float doneAt_ = -1, diedAt_ = -1, lastTime_ = 0, nextStatus_ = 60;
    float downAt_ = -1;  // when the animal went down, while it is
    int wakes_ = 0;      // falls it woke from in its den
    int lastQuest_ = 0, questTotal_ = 0;
    std::string lastText_;
};

}  // namespace wh
