// What the bot chooses from what it sees, and how its hands play it: one
// small view of a world (a lake to the north, a meadow to the south, a den at
// the start, a mate, a cat spawner and a dog pack) varied case by case.
#include <gtest/gtest.h>

#include <functional>

#include "bot/bot_hands.h"

namespace {

using namespace wh;

BotZone Circle(Vec3 c, float r, uint64_t id) {
    BotZone z;
    z.sphere = true;
    z.center = c;
    z.radius = r;
    z.id = id;
    return z;
}

BotZone Box(Vec3 c, Vec3 half, uint64_t id) {
    BotZone z;
    z.center = c;
    z.halfSize = half;
    z.axisX = {1, 0, 0};
    z.axisZ = {0, 0, 1};
    z.id = id;
    return z;
}

BotView World() {
    BotView v;
    v.inGame = true;
    v.time = 100;
    v.position = {0, 0, 0};
    v.facing = {0, 0, 1};
    v.bodyRadius = 0.42f;
    v.reach = 2;
    v.hp = 100;
    v.water = v.food = 0.8f;
    v.energy = 1;
    v.stickFound = true;
    v.stickCenter = {166, 173};
    v.stickRadius = 95;
    v.questTotal = 6;
    v.quest = v.questType = 0;
    v.questLimit = 5;
    v.waterZones = {Circle({0, 0, 40}, 19, 1)};
    v.foodZones = {Box({0, 0, -30}, {8, 2, 6}, 2)};
    v.dens = {Box({0, 0, 0}, {8, 5, 8}, 3)};
    v.mateZone = Circle({14, 0, -30}, 3, 4);
    v.spawners = {{{-60, 0, 0}, 18, 6, 0}, {{50, 0, 0}, 18, 4, 0}};  // dogs west, cats east
    v.collectibles = {{{0, 0, 5}, 1, 10}, {{0, 0, 9}, 1, 11}};
    v.avoid = {{{0, 0, -8}, 1, 20}};
    return v;
}

struct MindCase {
    const char* what;
    std::function<void(BotView&)> change;
    const char* doing;
    BotPress press;
    bool walk;
    Vec3 target;  // checked when walking
};

TEST(BotMind, ChoosesByWhatItSees) {
    const MindCase cases[] = {
        {"collects the nearest item of its task",
         [](BotView&) {},
         "collect",
         BotPress::None,
         true,
         {0, 0, 5}},
        {"thirsty: walks into the lake",
         [](BotView& v) { v.water = 0.3f; },
         "to water",
         BotPress::None,
         true,
         {0, 0, 23}},
        {"thirsty in the lake: drinks",
         [](BotView& v) { v.water = 0.3f, v.canDrink = true; },
         "drink",
         BotPress::Drink,
         false,
         {}},
        {"hungry: walks into the meadow",
         [](BotView& v) { v.food = 0.3f; },
         "to food",
         BotPress::None,
         true,
         {0, 0, -26}},
        {"thirstier than hungry: water first",
         [](BotView& v) { v.food = 0.3f, v.water = 0.2f; },
         "to water",
         BotPress::None,
         true,
         {0, 0, 23}},
        {"passing food half full: tops up",
         [](BotView& v) { v.food = 0.6f, v.canEat = true; },
         "eat",
         BotPress::Eat,
         false,
         {}},
        {"an enemy near, healthy: goes at it",
         [](BotView& v) {
             v.enemies = {{{6, 0, 0}, 12, 1.6f, 4, 30}};
         },
         "fight",
         BotPress::None,
         true,
         {6, 0, 0}},
        {"an enemy in reach before the muzzle: bites",
         [](BotView& v) {
             v.enemies = {{{0, 0, 1.2f}, 12, 1.6f, 4, 30}};
         },
         "fight",
         BotPress::Bite,
         false,
         {}},
        {"an enemy in reach beside it: turns first",
         [](BotView& v) {
             v.enemies = {{{1.2f, 0, 0}, 12, 1.6f, 4, 30}};
         },
         "fight",
         BotPress::None,
         false,
         {}},
        {"an enemy near, badly hurt: flees to the den",
         [](BotView& v) {
             v.position = {20, 0, 0};
             v.hp = 20;
             v.enemies = {{{24, 0, 0}, 12, 1.6f, 4, 30}};
         },
         "flee",
         BotPress::None,
         true,
         {0, 0, 0}},
        {"an enemy far off: keeps to its task",
         [](BotView& v) {
             v.enemies = {{{30, 0, 0}, 12, 1.6f, 4, 30}};
         },
         "collect",
         BotPress::None,
         true,
         {0, 0, 5}},
        {"a task window: reads it first",
         [](BotView& v) { v.window = BotWindow::Task; },
         "window",
         BotPress::None,
         false,
         {}},
        {"dead: nothing to do", [](BotView& v) { v.dead = true; }, "", BotPress::None, false, {}},
        {"the infant task: goes to the mate",
         [](BotView& v) { v.quest = v.questType = 3, v.mateShown = true; },
         "to the mate",
         BotPress::None,
         true,
         {13.15f, 0, -28.19f}},
        {"at the mate: loves",
         [](BotView& v) { v.quest = v.questType = 3, v.mateShown = v.canLove = true; },
         "love",
         BotPress::Love,
         false,
         {}},
        {"the countdown of a mammal: waits",
         [](BotView& v) { v.quest = v.questType = 3, v.mateShown = v.birthCountdown = true; },
         "wait for the baby",
         BotPress::None,
         false,
         {}},
        {"the countdown of a bird: sits by the egg",
         [](BotView& v) {
             v.quest = v.questType = 3;
             v.mateShown = v.birthCountdown = v.eggSystem = v.eggShown = true;
             v.eggPosition = {15, 0, -27};
         },
         "to the egg",
         BotPress::None,
         true,
         {15, 0, -27}},
        {"the hunt: goes to the cats rather than the dogs",
         [](BotView& v) { v.quest = v.questType = 4; },
         "hunt",
         BotPress::None,
         true,
         {50, 0, 0}},
        {"the hunt, wounded: heals in the den first",
         [](BotView& v) {
             v.quest = v.questType = 4;
             v.hp = 50;
             v.position = {30, 0, 0};
         },
         "flee",
         BotPress::None,
         true,
         {0, 0, 0}},
        {"every task done: stands", [](BotView& v) { v.allDone = true; }, "", BotPress::None, false, {}},
    };
    for (const MindCase& c : cases) {
        BotView v = World();
        c.change(v);
        BotMind mind(1);
        const BotIntent want = mind.Decide(v);
        EXPECT_EQ(want.doing, c.doing) << c.what;
        EXPECT_EQ(want.press, c.press) << c.what;
        EXPECT_EQ(want.walk, c.walk) << c.what;
        if (c.walk && want.walk) {
            EXPECT_NEAR(want.target.x, c.target.x, 0.05f) << c.what;
            EXPECT_NEAR(want.target.z, c.target.z, 0.05f) << c.what;
        }
    }
}

// Refilling goes on until the bar is nearly full, tapped as a player taps:
// a few times a second, never in two frames running.
TEST(BotMind, DrinksUntilFullTappingAtAPlayersPace) {
    BotView v = World();
    v.water = 0.3f;
    v.canDrink = true;
    BotMind mind(1);
    int taps = 0;
    bool last = false;
    for (int f = 0; f < 40; ++f, v.time += 0.05f) {  // two seconds
        const bool tap = mind.Decide(v).press == BotPress::Drink;
        EXPECT_FALSE(tap && last) << "frame " << f;
        taps += tap;
        last = tap;
    }
    EXPECT_GE(taps, 2 / mind.style().tapGapMax - 1);
    EXPECT_LE(taps, 2 / mind.style().tapGapMin + 1);
    v.water = 0.9f;  // above the first threshold, not yet full: keeps drinking
    EXPECT_EQ(mind.Decide(v).doing, "drink");
    v.water = 0.98f;
    EXPECT_EQ(mind.Decide(v).doing, "collect");
}

// A task window is closed after a moment of reading, with its key.
TEST(BotMind, ClosesATaskWindowAfterReadingIt) {
    BotView v = World();
    v.window = BotWindow::Task;
    BotMind mind(5);
    int frames = 0;
    while (mind.Decide(v).press != BotPress::CloseWindow && frames < 100) {
        v.time += 0.05f;
        ++frames;
    }
    EXPECT_GE(frames * 0.05f, mind.style().windowDelayMin - 0.051f);
    EXPECT_LE(frames * 0.05f, mind.style().windowDelayMax + 0.051f);
    v.window = BotWindow::Death;
    for (int f = 0; f < 40; ++f, v.time += 0.05f) EXPECT_EQ(mind.Decide(v).press, BotPress::None);
}

// The hands: a finger goes down on the stick's centre, drags the way to go
// (up the screen for straight ahead), is lifted when the bot stands or a
// window covers the stick; a key is held one frame and let go the next.
TEST(BotHands, PlayTheStickAndTheKeysAsAFingerAndAKeyboardWould) {
    BotView v = World();
    BotRandom rng(1);
    BotHands hands;
    BotIntent walk;
    walk.walk = true;
    walk.target = {0, 0, 20};
    auto only = [](const Json& j) { return j["events"].size() == 1 ? j["events"][0] : Json(); };

    Json e = only(hands.Play(v, walk, rng));
    EXPECT_EQ(e["touch"]["phase"], "began");
    EXPECT_FLOAT_EQ(e["touch"]["x"].get<float>(), 166);
    EXPECT_FLOAT_EQ(e["touch"]["y"].get<float>(), 173);
    v.stickHeld = true;
    e = only(hands.Play(v, walk, rng));
    EXPECT_EQ(e["touch"]["phase"], "moved");
    EXPECT_NEAR(e["touch"]["x"].get<float>(), 166, 0.01f);
    EXPECT_NEAR(e["touch"]["y"].get<float>(), 173 + 95 * 0.99f, 0.01f);
    EXPECT_TRUE(hands.Play(v, walk, rng)["events"].empty()) << "the finger holds still: nothing to send";

    BotIntent bite;
    bite.press = BotPress::Bite;
    Json both = hands.Play(v, bite, rng)["events"];
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]["touch"]["phase"], "ended") << "standing lifts the finger";
    EXPECT_EQ(both[1]["keyDown"], "Space");
    e = only(hands.Play(v, bite, rng));
    EXPECT_EQ(e["keyUp"], "Space") << "no second press in the frame after the first";
    EXPECT_EQ(only(hands.Play(v, bite, rng))["keyDown"], "Space");
    // The player moved Bite to G: the bot presses G.
    ASSERT_EQ(v.controls.Bind("Attack", ControlMap::kKeyboard, "G"), "");
    const Json moved = hands.Play(v, bite, rng)["events"];
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]["keyUp"], "Space");
    EXPECT_EQ(moved[1]["keyDown"], "G");

    // A window over the stick: the finger comes up and stays up.
    v.stickHeld = false;
    (void)hands.Play(v, walk, rng);  // the key's release and a new touch
    v.stickHeld = true;
    v.window = BotWindow::Task;
    e = only(hands.Play(v, walk, rng));
    EXPECT_EQ(e["touch"]["phase"], "ended");
    EXPECT_TRUE(hands.Play(v, walk, rng)["events"].empty());
}

// Walking across or back towards the camera, a second finger swings the
// view round the way the animal goes (the camera does not follow an animal
// running at it); walking ahead it stays off the camera stick.
TEST(BotHands, SwingTheViewWhenTheWayLeadsBackTowardsTheCamera) {
    struct Case {
        Vec3 target;
        float swing;  // the camera finger's drag: +1 right, -1 left, 0 none
    };
    const Case cases[] = {
        {{0, 0, 20}, 0}, {{3, 0, 20}, 0}, {{20, 0, -5}, 1}, {{-20, 0, -5}, -1}, {{-1, 0, -20}, -1}};
    for (const Case& c : cases) {
        BotView v = World();
        v.collectibles.clear();
        v.avoid.clear();
        v.cameraStickFound = true;
        v.cameraStickCenter = {730, 158};
        v.cameraStickRadius = 80;
        BotRandom rng(1);
        BotHands hands;
        BotIntent walk;
        walk.walk = true;
        walk.target = c.target;
        Json first = hands.Play(v, walk, rng)["events"];
        v.stickHeld = v.cameraStickHeld = true;
        Json second = hands.Play(v, walk, rng)["events"];
        float drag = 0;
        bool began = false;
        for (const Json& e : first) began |= e["touch"]["id"] == BotHands::kCameraFinger;
        for (const Json& e : second)
            if (e["touch"]["id"] == BotHands::kCameraFinger) drag = (e["touch"]["x"].get<float>() - 730) / 64;
        EXPECT_EQ(began, c.swing != 0) << c.target.x << "," << c.target.z;
        EXPECT_NEAR(drag, c.swing, 1e-3f) << c.target.x << "," << c.target.z;
    }
}

}  // namespace
