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
    // The first report starts from the current task, so tasks done before the run are not
    // announced as its own.
    if (quest_ < 0) {
        quest_ = v.quest;
        doneBefore_ = v.allDone;
        if (doneBefore_) say("every task was done before this run; the bot lives on");
    }
    // Catches up one line per task: going from index 2 to 4 announces tasks 3 and 4.
    while (quest_ < v.quest) {
        say(Str("task ", quest_ + 1, " of ", v.questTotal, " done"));
        ++quest_;
    }
    lastQuest_ = v.quest;
    // The last task is announced by allDone, since the loop above only covers indices already
    // passed.
    if (v.allDone && doneAt_ < 0 && !doneBefore_) {
        doneAt_ = v.time;
        say(Str("task ", v.quest + 1, " of ", v.questTotal, " done: every task is done"));
    }
    if (v.dead && diedAt_ < 0 && doneAt_ < 0) {
        diedAt_ = v.time;
        say(Str("the animal died on task ", v.quest + 1, " (", v.questText, ")"));
    }
    // Moves on by a fixed minute, so after a jump in time the overdue lines come out one per
    // frame.
    if (v.time >= nextStatus_) {
        nextStatus_ += 60;
        say(Str("task ", v.quest + 1, " ", v.questCount, "/", v.questLimit, "  hp ", v.hp, "  water ",
                static_cast<int>(v.water * 100), "  food ", static_cast<int>(v.food * 100), "  energy ",
                static_cast<int>(v.energy * 100), "  ", want.doing.empty() ? "-" : want.doing));
    }
}

// Finished is tested before died, the same preference minutes() has, so the words and the figure
// agree.
std::string Bot::Summary() const {
    if (finished()) return Str("bot: every task done in ", minutes(), " minutes of play");
    if (died())
        return Str("bot: the animal died after ", minutes(), " minutes of play, on task ", lastQuest_ + 1);
    if (!sawGame_) return "bot: no game was played";
    if (doneBefore_) return Str("bot: lived on for ", lastTime_ / 60.0f, " minutes of play after the chain");
    return Str("bot: not finished after ", lastTime_ / 60.0f, " minutes of play: task ", lastQuest_ + 1,
               " of ", questTotal_, " (", lastText_, ")");
}

}  // namespace wh
