// The bot's frame: look, decide, play, and say how the run goes (bot.h).
#include "bot/bot.h"

#include <cstdio>

#include "common/engine.h"
#include "common/log.h"

namespace wh {

namespace {

// After the end it lingers this long, so the last window and sounds settle
// in the dump, then asks the engine to quit.
constexpr float kLinger = 1.0f;
// How long the animal may be down before the bot calls it dead (waking in
// the den takes one frame).
constexpr float kWakeWait = 0.5f;

}  // namespace

// Plays one frame. The order matters: Report sets doneAt_ and diedAt_, so it runs before the quit
// check, and Decide runs before the hands because both draw from one random stream, so swapping
// them would change what a seed plays.
Json Bot::Play(Engine& engine) {
    const BotView v = LookAt(engine);
    if (!v.inGame) {
        // Said once, and only before the first game frame; a scene without a game that comes later
        // is passed over in silence.
        if (!sawGame_ && !saidNoGame_ && engine.scene()) {
            std::printf("bot: scene '%s' is no game scene (no HUD, tasks and animal); the bot waits\n",
                        engine.scene()->name().c_str());
            std::fflush(stdout);
            saidNoGame_ = true;
        }
        return Json{{"events", Json::array()}};
    }
    sawGame_ = true;
    const BotIntent want = mind_.Decide(v);
    Report(v, want);
    // Stays -1 until the run has ended. With the chain finished at 600 s, Quit is asked for on
    // each frame from 601 s on.
    const float end = finished() ? doneAt_ : diedAt_;
    if (end >= 0 && v.time >= end + kLinger) engine.Quit();
    return hands_.Play(v, want, mind_.random());
}

void Bot::Report(const BotView& v, const BotIntent& want) {
    lastTime_ = v.time;
    questTotal_ = v.questTotal;
    lastText_ = v.questText;
    auto say = [&](const std::string& line) {
        std::printf("bot: %5.1f min  %s\n", v.time / 60.0f, line.c_str());
        std::fflush(stdout);
    };
    if (quest_ < 0) {
        quest_ = v.quest;
        doneBefore_ = v.allDone;
        if (doneBefore_) say("every task was done before this run; the bot lives on");
    }
    while (quest_ < v.quest) {
        say(Str("task ", quest_ + 1, " of ", v.questTotal, " done"));
        ++quest_;
    }
    lastQuest_ = v.quest;
    if (v.allDone && doneAt_ < 0 && !doneBefore_) {
        doneAt_ = v.time;
        say(Str("task ", v.quest + 1, " of ", v.questTotal, " done: every task is done"));
    }
    // At a difficulty where death wakes the animal in its den it is down for
    // a frame at most: that is a fall, and the run goes on. Down for longer
    // is the death that ends the run (dated from the fall).
    if (v.dead) {
        if (downAt_ < 0) downAt_ = v.time;
        if (diedAt_ < 0 && doneAt_ < 0 && v.time - downAt_ >= kWakeWait) {
            diedAt_ = downAt_;
            say(Str("the animal died on task ", v.quest + 1, " (", v.questText, ")"));
        }
    } else if (downAt_ >= 0) {
        downAt_ = -1;
        ++wakes_;
        say(Str("the animal fell and woke in its den on task ", v.quest + 1));
    }
    if (v.time >= nextStatus_) {
        nextStatus_ += 60;
        say(Str("task ", v.quest + 1, " ", v.questCount, "/", v.questLimit, "  hp ", v.hp, "  water ",
                static_cast<int>(v.water * 100), "  food ", static_cast<int>(v.food * 100), "  energy ",
                static_cast<int>(v.energy * 100), "  ", want.doing.empty() ? "-" : want.doing));
    }
}

std::string Bot::Summary() const {
    const std::string woke =
        wakes_ > 0 ? Str(" (it woke in its den ", wakes_, wakes_ == 1 ? " time)" : " times)") : "";
    if (finished()) return Str("bot: every task done in ", minutes(), " minutes of play", woke);
    if (died())
        return Str("bot: the animal died after ", minutes(), " minutes of play, on task ", lastQuest_ + 1,
                   woke);
    if (!sawGame_) return "bot: no game was played";
    if (doneBefore_) return Str("bot: lived on for ", lastTime_ / 60.0f, " minutes of play after the chain");
    return Str("bot: not finished after ", lastTime_ / 60.0f, " minutes of play: task ", lastQuest_ + 1,
               " of ", questTotal_, " (", lastText_, ")");
}

}  // namespace wh
