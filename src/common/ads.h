// The advertising service. Ours shows a house-advert card over the game for a
// few seconds; it never pauses or blocks the game, makes no network call and
// records every request so tests can see them.
//
//   Adverts::Show(engine());                    // pause menu, timer
//   Adverts::Show(engine(), "rewardedVideo");   // task completed
//   const AdvertCard& card = Adverts::Card(engine);   // the GUI draws it when visible
//
// The card is small and sits in the free band at the bottom of the HUD; it
// counts down in real (unscaled) time, so it also closes while the game is
// paused; a tap (a touch that begins) inside Adverts::CardRect closes it at
// once; it closes when its scene is left. A new request while a card shows
// restarts its countdown.
#pragma once

#include <string>
#include <vector>

#include "common/input.h"
#include "common/math.h"

namespace wh {

struct AdvertRequest {
    std::string placement;  // empty: no placement
    double realtime = 0;    // unscaled seconds since the engine started
    float time = 0;         // scaled game time
    int frame = 0;
};

struct AdvertCard {
    bool visible = false;
    std::string placement;
    float remaining = 0;  // seconds until it closes by itself
    // A window that owns the screen (the map, say) is open over the card's
    // place: the card is neither drawn nor tapped, and its time stands still
    // until the window closes, so it covers nothing and is not missed.
    bool waiting = false;
    std::string title = "Wildhood";
    std::string text = "Thanks for playing! Tap to close.";
};

class Engine;

// Every call names the engine whose adverts it asks (components pass engine()).
class Adverts {
  public:
    static constexpr float kCardSeconds = 4.0f;

    static void Show(Engine& engine);
    static void Show(Engine& engine, const std::string& placement);
    static const AdvertCard& Card(const Engine& engine);
    static void Close(Engine& engine);
    // Every request made to that engine, in order.
    static const std::vector<AdvertRequest>& Requests(const Engine& engine);
    static void ClearRequests(Engine& engine);
    // The card's rectangle in screen coordinates (origin bottom-left) for a
    // screen of that size: a small card at the bottom edge between the two
    // sticks, so it hides no panel, button, window or stick of the HUD.
    // `unit` is the HUD's pixels per reference pixel (HudUnit); without it,
    // that of a screen of one pixel per point.
    static Rect CardRect(Vec2 screenSize, float unit);
    static Rect CardRect(Vec2 screenSize);
    static Rect CardRect(const InputState& input);
};

}  // namespace wh
