// Adverts: the house-advert card. Requests are recorded and raise the card;
// the module counts the card down in real time and closes it on a tap inside
// its rectangle. Nothing here blocks or pauses the game.
#include "common/ads.h"
#include "common/engine.h"
#include "common/log.h"
#include "engine/core/current_engine.h"

namespace wh {

namespace {

class AdvertsModule : public EngineModule {
  public:
    void Input(Engine& engine) override {
        if (!card.visible) return;
        Rect r = Adverts::CardRect(engine.input().screenSize());
        for (const Touch& t : engine.input().touches())
            if (t.phase == TouchPhase::Began && r.Contains(t.position)) return CloseCard();
    }
    void EndFrame(Engine& engine) override {
        if (!card.visible) return;
        card.remaining -= engine.clock().unscaledDeltaTime();
        if (card.remaining <= 0) CloseCard();
    }

    void CloseCard() {
        card.visible = false;
        card.remaining = 0;
    }

    AdvertCard card;
    std::vector<AdvertRequest> requests;
};

WH_ENGINE_MODULE(AdvertsModule, 550);

AdvertsModule* Module() {
    Engine* e = CurrentEngine();
    return e ? e->module<AdvertsModule>() : nullptr;
}

const AdvertCard& NoCard() {
    static const AdvertCard none;
    return none;
}

}  // namespace

void Adverts::Show() {
    Show(std::string());
}

void Adverts::Show(const std::string& placement) {
    AdvertsModule* m = Module();
    if (!m) {
        Log::Warn("Adverts::Show without a running engine");
        return;
    }
    Engine& e = *CurrentEngine();
    AdvertRequest r;
    r.placement = placement;
    r.realtime = e.clock().realtime();
    r.time = e.clock().time();
    r.frame = static_cast<int>(e.clock().frameCount());
    m->requests.push_back(std::move(r));
    m->card.visible = true;
    m->card.placement = placement;
    m->card.remaining = kCardSeconds;
}

const AdvertCard& Adverts::Card() {
    AdvertsModule* m = Module();
    return m ? m->card : NoCard();
}

void Adverts::Close() {
    if (AdvertsModule* m = Module()) m->CloseCard();
}

const std::vector<AdvertRequest>& Adverts::Requests() {
    static const std::vector<AdvertRequest> none;
    AdvertsModule* m = Module();
    return m ? m->requests : none;
}

void Adverts::ClearRequests() {
    if (AdvertsModule* m = Module()) m->requests.clear();
}

Rect Adverts::CardRect(Vec2 screen) {
    // The HUD is laid out on a 1280x720 canvas; the card takes the free band
    // on the left between the status panel (top 260) and the movement stick
    // (from 450 down), clear of the centred windows and their buttons.
    float u = screen.y / 720.0f;  // the HUD canvas scales with the height
    if (!(u > 0)) u = 1;
    const float w = 300 * u, h = 150 * u, left = 16 * u, top = 282 * u;
    return Rect{left, screen.y - top - h, w, h};
}

}  // namespace wh
