// The bot's choices frame by frame (bot_brain.h).
#include "bot/bot_brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wh {

uint64_t BotRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float BotRandom::Range(float lo, float hi) {
    const double u = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
    return lo + static_cast<float>(u) * (hi - lo);
}

namespace {

// Task indices and what counts for them (the chain's fixed meanings).
constexpr int kInfant = 3, kHunt = 4;

bool IsCollecting(int type) {
    return type == 0 || type == 1 || type == 2 || type == 5;
}

}  // namespace

BotIntent BotMind::GoTo(const char* doing, Vec3 target, float amount) {
    BotIntent i;
    i.doing = doing;
    i.walk = true;
    i.target = target;
    i.amount = amount;
    return i;
}

bool BotMind::Tap(const BotView& v) {
    if (v.time < nextTap_) return false;
    nextTap_ = v.time + rng_.Range(style_.tapGapMin, style_.tapGapMax);
    return true;
}

bool BotMind::Skipped(uint64_t id, float now) const {
    auto it = skipUntil_.find(id);
    return it != skipUntil_.end() && now < it->second;
}

BotIntent BotMind::Decide(const BotView& v) {
    if (!v.inGame || v.dead) return {};
    if (v.window != BotWindow::None) return Window(v);
    windowSeen_ = -1;
    BotIntent out;
    if (Threat(v, out)) return out;
    if (Needs(v, out)) return out;
    return Task(v);
}

BotIntent BotMind::Window(const BotView& v) {
    BotIntent i;
    i.doing = "window";
    if (v.window == BotWindow::Death) return i;  // the run is over; nothing to press
    // A player reads the window before closing it.
    if (windowSeen_ < 0) {
        windowSeen_ = v.time;
        windowDelay_ = rng_.Range(style_.windowDelayMin, style_.windowDelayMax);
    }
    if (v.time - windowSeen_ < windowDelay_) return i;
    windowSeen_ = -1;  // the next window (or this one again) waits afresh
    switch (v.window) {
        case BotWindow::Task:
            i.press = BotPress::CloseWindow;
            break;
        case BotWindow::Map:
            i.press = BotPress::Map;
            break;
        default:
            i.press = BotPress::Escape;  // resume from the pause menu, "no" to a dialog
            break;
    }
    return i;
}

bool BotMind::Threat(const BotView& v, BotIntent& out) {
    const BotZone* den = v.NearestZone(v.dens);
    // Resting in a den until the wounds are healed enough.
    if (errand_ == Errand::Rest) {
        if (v.water < 0.2f || v.food < 0.2f) {
            errand_ = Errand::None;  // thirst and hunger kill too: refill first
            return false;
        }
        if (v.hp >= style_.restUntilHp || !den) {
            errand_ = Errand::None;
        } else {
            out = den->Contains(v.position) ? BotIntent{} : GoTo("flee", den->center);
            out.doing = den->Contains(v.position) ? "rest" : "flee";
            return true;
        }
    }
    const BotEnemy* e = v.NearestEnemy();
    const float range = v.questType == kHunt ? style_.huntRange : style_.fightRange;
    if (!e || FlatDistance(e->position, v.position) > range) return false;
    if (v.hp < style_.fleeBelowHp && den) {
        errand_ = Errand::Rest;
        out = GoTo("flee", den->center);
        return true;
    }
    out = Fight(v, *e);
    return true;
}

BotIntent BotMind::Fight(const BotView& v, const BotEnemy& e) {
    const float d = FlatDistance(e.position, v.position);
    const float reach = v.reach;
    Vec3 to = Flat(e.position - v.position);
    const float len = to.Length();
    if (len > 1e-4f) to = to / len;
    if (d > reach * 0.8f) {
        BotIntent i = GoTo("fight", e.position, d > 4 ? 1.0f : 0.6f);
        return i;
    }
    BotIntent i;
    i.doing = "fight";
    i.face = true;
    i.faceAt = e.position;
    // Bite when it stands before the muzzle; the cone of a bite is wide.
    if (Vec3::Dot(v.facing, to) > 0.8f && Tap(v)) i.press = BotPress::Bite;
    return i;
}

bool BotMind::Needs(const BotView& v, BotIntent& out) {
    if (errand_ == Errand::Drink && v.water >= style_.fullAt) errand_ = Errand::None;
    if (errand_ == Errand::Eat && v.food >= style_.fullAt) errand_ = Errand::None;
    if (errand_ == Errand::None) {
        // The lower bar first; a bar that is nearly out goes first whatever.
        if (v.water < style_.drinkBelow && (v.water <= v.food || v.food >= style_.eatBelow))
            errand_ = Errand::Drink;
        else if (v.food < style_.eatBelow)
            errand_ = Errand::Eat;
        else if (v.canDrink && v.water < style_.topUpBelow)
            errand_ = Errand::Drink;
        else if (v.canEat && v.food < style_.topUpBelow)
            errand_ = Errand::Eat;
    }
    if (errand_ != Errand::Drink && errand_ != Errand::Eat) return false;
    const bool drink = errand_ == Errand::Drink;
    if (drink ? v.canDrink : v.canEat) {
        out = {};
        out.doing = drink ? "drink" : "eat";
        if (Tap(v)) out.press = drink ? BotPress::Drink : BotPress::Eat;
        return true;
    }
    const BotZone* z = v.NearestZone(drink ? v.waterZones : v.foodZones);
    if (!z) {
        errand_ = Errand::None;  // nowhere to go in this scene
        return false;
    }
    out = GoTo(drink ? "to water" : "to food", z->InnerPointNear(v.position, 2.0f));
    return true;
}

BotIntent BotMind::Task(const BotView& v) {
    if (v.allDone) return {};
    if (IsCollecting(v.questType)) return Collect(v);
    if (v.questType == kInfant) return Breed(v);
    if (v.questType == kHunt) return Hunt(v);
    return {};
}

BotIntent BotMind::Collect(const BotView& v) {
    // Count done: the completion window is on its way.
    if (v.questCount >= v.questLimit) return {};
    const BotSpot* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const BotSpot& s : v.collectibles) {
        if (Skipped(s.id, v.time)) continue;
        const float d = FlatDistance(s.position, v.position);
        if (d < bestD) bestD = d, best = &s;
    }
    if (!best) {
        skipUntil_.clear();  // every one was given up on: try them all again
        return {};
    }
    // Give up on one that does not come nearer for a long while (out of
    // reach behind something); it gets another go later.
    if (best->id != chasing_) {
        chasing_ = best->id;
        chasingSince_ = v.time;
        chasingBest_ = bestD;
    } else if (bestD < chasingBest_ - 1.0f) {
        chasingBest_ = bestD;
        chasingSince_ = v.time;
    } else if (v.time - chasingSince_ > 40) {
        skipUntil_[best->id] = v.time + 120;
        chasing_ = 0;
    }
    return GoTo("collect", best->position, bestD < 2.5f ? 0.6f : 1.0f);
}

BotIntent BotMind::Breed(const BotView& v) {
    if (v.babyBorn) return {};
    if (v.birthCountdown) {
        // An egg is hatched by sitting by it; a mammal's baby comes by itself.
        if (v.eggSystem && v.eggShown) {
            if (FlatDistance(v.eggPosition, v.position) > 1.2f)
                return GoTo("to the egg", v.eggPosition, 0.6f);
            BotIntent i;
            i.doing = "hatch";
            return i;
        }
        BotIntent i;
        i.doing = "wait for the baby";
        return i;
    }
    if (!v.mateShown) return {};
    if (v.canLove) {
        BotIntent i;
        i.doing = "love";
        if (Tap(v)) i.press = BotPress::Love;
        return i;
    }
    return GoTo("to the mate", v.mateZone.InnerPointNear(v.position, 1.0f), 0.8f);
}

BotIntent BotMind::Hunt(const BotView& v) {
    if (v.questCount >= v.questLimit) return {};
    // Wounded: heal in a den before looking for the next fight.
    if (v.hp < style_.restUntilHp - 10) {
        if (const BotZone* den = v.NearestZone(v.dens)) {
            errand_ = Errand::Rest;
            return GoTo("flee", den->center);
        }
    }
    // The spawner that is cheapest to reach and to fight: near, and with
    // weak biters.
    const BotSpawner* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const BotSpawner& s : v.spawners) {
        const float cost = FlatDistance(s.position, v.position) * (1.0f + s.damage / 4.0f);
        if (cost < bestCost) bestCost = cost, best = &s;
    }
    if (!best) return {};
    if (FlatDistance(best->position, v.position) < best->radius * 0.4f) {
        BotIntent i;
        i.doing = "wait for enemies";
        return i;
    }
    return GoTo("hunt", best->position);
}

}  // namespace wh
