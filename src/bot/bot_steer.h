// How the bot finds its way and holds the stick: a walking direction that
// goes round the solid things and the collectibles it must not touch, and
// the stick deflection that sends the animal that way as seen from the
// camera the stick steers in.
//
//   int side = 0;
//   Vec3 way = SteerAround(here, goal, 0.42f, obstacles, side);
//   Vec2 stick = StickFor(way, view.viewAhead);   // x right, y up, length <= 1
#pragma once

#include <vector>

#include "bot/bot_view.h"

namespace wh {

// The clearance the bot keeps from a thing's edge, beyond its own radius.
inline constexpr float kSteerMargin = 0.35f;

// A flat unit direction from `from` towards `to` that passes the circles
// (each grown by bodyRadius + kSteerMargin) on the side of their tangent
// nearest the goal. `side` remembers the side taken (+1 left, -1 right, 0
// none yet) so the bot does not swing from one to the other frame by frame;
// it is cleared when the way is free. Zero when from and to coincide.
Vec3 SteerAround(Vec3 from, Vec3 to, float bodyRadius, const std::vector<BotSpot>& circles, int& side);

// The movement stick's deflection that walks the way `direction` (flat)
// when the stick steers in a view facing `viewAhead` (flat, unit): up is
// away from the view, right its right. Scaled to `amount` (0..1).
Vec2 StickFor(Vec3 direction, Vec3 viewAhead, float amount = 1);

}  // namespace wh
