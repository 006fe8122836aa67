// Adverts: the house-advert card. Requests are recorded and raise the card;
// the module counts the card down in real time and closes it on a tap inside
// its rectangle. Nothing here blocks or pauses the game.
#include "common/ads.h"
#include "common/engine.h"
#include "common/log.h"
#include "engine/core/engine_module.h"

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

AdvertsModule* Module(const Engine& engine) {
    return engine.module<AdvertsModule>();
}

const AdvertCard& NoCard() {
    static const AdvertCard none;
    return none;
}

}  // namespace

void Adverts::Show(Engine& engine) {
    Show(engine, std::string());
}

void Adverts::Show(Engine& engine, const std::string& placement) {
    AdvertsModule* m = Module(engine);
    if (!m) {
        Log::Warn("Adverts::Show: this engine has no adverts module");
        return;
    }
    AdvertRequest r;
    r.placement = placement;
    r.realtime = engine.clock().realtime();
    r.time = engine.clock().time();
    r.frame = static_cast<int>(engine.clock().frameCount());
    m->requests.push_back(std::move(r));
    m->card.visible = true;
    m->card.placement = placement;
    m->card.remaining = kCardSeconds;
}

const AdvertCard& Adverts::Card(const Engine& engine) {
    AdvertsModule* m = Module(engine);
    return m ? m->card : NoCard();
}

void Adverts::Close(Engine& engine) {
    if (AdvertsModule* m = Module(engine)) m->CloseCard();
}

const std::vector<AdvertRequest>& Adverts::Requests(const Engine& engine) {
    static const std::vector<AdvertRequest> none;
    AdvertsModule* m = Module(engine);
    return m ? m->requests : none;
}

void Adverts::ClearRequests(Engine& engine) {
    if (AdvertsModule* m = Module(engine)) m->requests.clear();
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
