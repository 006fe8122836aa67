// The bot's way round things and its stick: a free way is walked straight,
// a thing in the way is passed on the goal's side with room to spare (also
// when the bot already stands too near it), and the stick's deflection
// walks the wanted direction whatever way the camera looks.
#include "bot/bot_steer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace wh;

float Lateral(Vec3 from, Vec3 dir, Vec3 p) {
    const Vec3 c = Flat(p - from);
    return dir.x * c.z - dir.z * c.x;  // > 0: p lies to the left of the way
}

TEST(BotSteer, GoesRoundWhatStandsInTheWayOnTheGoalsSide) {
    struct Case {
        const char* what;
        Vec3 goal;
        std::vector<BotSpot> circles;
        bool straight;  // the way is free
        int side;       // else the side it passes on: +1 left, -1 right
    };
    const Case cases[] = {
        {"nothing in the way", {0, 0, 10}, {}, true, 0},
        {"a rock beside the way", {0, 0, 10}, {{{3, 0, 5}, 1, 1}}, true, 0},
        {"a rock behind", {0, 0, 10}, {{{0, 0, -4}, 1, 1}}, true, 0},
        {"a rock beyond the goal", {0, 0, 10}, {{{0, 0, 14}, 1, 1}}, true, 0},
        {"a rock a little right of the way", {0, 0, 10}, {{{0.5f, 0, 5}, 1, 1}}, false, +1},
        {"a rock a little left of the way", {0, 0, 10}, {{{-0.5f, 0, 5}, 1, 1}}, false, -1},
    };
    for (const Case& c : cases) {
        int side = 0;
        const Vec3 way = SteerAround({0, 0, 0}, c.goal, 0.42f, c.circles, side);
        EXPECT_NEAR(way.Length(), 1.0f, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(way.y, 0) << c.what;
        if (c.straight) {
            EXPECT_NEAR(way.z, 1.0f, 1e-4f) << c.what;
            EXPECT_EQ(side, 0) << c.what;
            continue;
        }
        EXPECT_EQ(side, c.side) << c.what;
        // The way now clears the rock grown by the body and the margin.
        const BotSpot& rock = c.circles[0];
        const float along = Vec3::Dot(Flat(rock.position), way);
        const Vec3 nearest = way * along;
        EXPECT_GE(FlatDistance(nearest, rock.position), rock.radius + 0.42f) << c.what;
        EXPECT_LT(Lateral({0, 0, 0}, way, rock.position) * c.side, 0)
            << c.what << ": the rock is on the other side";
    }
}

TEST(BotSteer, KeepsTheSideItChoseAndStepsOutWhenTooNear) {
    const std::vector<BotSpot> rock{{{0, 0, 3}, 1, 1}};
    // Dead ahead the sides tie; once chosen the side holds.
    int side = -1;
    Vec3 way = SteerAround({0, 0, 0}, {0, 0, 10}, 0.42f, rock, side);
    EXPECT_EQ(side, -1);
    EXPECT_GT(way.x, 0) << "right of the rock, as remembered";
    // Standing inside the grown circle, the way leads out, not further in.
    side = 0;
    way = SteerAround({0, 0, 1.8f}, {0, 0, 10}, 0.42f, rock, side);
    EXPECT_LT(Vec3::Dot(way, Vec3{0, 0, 1}), 0.2f);
    EXPECT_NE(side, 0);
    // At the goal there is no way to go.
    EXPECT_FLOAT_EQ(SteerAround({1, 0, 1}, {1, 5, 1}, 0.42f, rock, side).Length(), 0);
}

TEST(BotSteer, TheStickWalksTheWantedWayAsTheCameraLooks) {
    struct Case {
        Vec3 direction, viewAhead;
        Vec2 stick;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}, {0, 1}},    // away from the camera: up
        {{1, 0, 0}, {0, 0, 1}, {1, 0}},    // its right: right
        {{0, 0, -1}, {0, 0, 1}, {0, -1}},  // towards it: down
        {{0, 0, 1}, {1, 0, 0}, {-1, 0}},   // the camera looks along +x: +z is its left
        {{1, 0, 1}, {0, 0, 1}, {h, h}},
        {{0, 5, 3}, {0, 0, 1}, {0, 1}},  // height is no direction on the ground
    };
    for (const Case& c : cases) {
        const Vec2 s = StickFor(c.direction, c.viewAhead);
        EXPECT_NEAR(s.x, c.stick.x, 1e-5f);
        EXPECT_NEAR(s.y, c.stick.y, 1e-5f);
    }
    EXPECT_NEAR(StickFor({1, 0, 0}, {0, 0, 1}, 0.3f).x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(StickFor({0, 0, 0}, {0, 0, 1}).Length(), 0);
    EXPECT_FLOAT_EQ(StickFor({0, 1, 0}, {0, 0, 1}).Length(), 0);
}

}  // namespace
