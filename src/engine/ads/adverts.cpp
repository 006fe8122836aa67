// Adverts: the house-advert card. Requests are recorded and raise the card;
// the module counts the card down in real time and closes it on a tap inside
// its rectangle. Nothing here blocks or pauses the game.
#include <algorithm>

#include "common/ads.h"
#include "common/engine.h"
#include "common/log.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/core/engine_module.h"

namespace wh {

namespace {

class AdvertsModule : public EngineModule {
  public:
    // A card belongs to the scene that asked for it: it does not follow the
    // player into the next one (the main menu after a pause, say).
    void OnSceneUnloading(Scene&) override { CloseCard(); }
    void Input(Engine& engine) override {
        if (!card.visible) return;
        card.waiting = UnderAWindow(engine);
        if (card.waiting) return;
        Rect r = Adverts::CardRect(engine.input());
        for (const Touch& t : engine.input().touches())
            if (t.phase == TouchPhase::Began && r.Contains(t.position)) return CloseCard();
    }
    void EndFrame(Engine& engine) override {
        if (!card.visible) return;
        card.waiting = UnderAWindow(engine);
        if (card.waiting) return;
        card.remaining -= engine.clock().unscaledDeltaTime();
        if (card.remaining <= 0) CloseCard();
    }

    void CloseCard() {
        card.visible = false;
        card.waiting = false;
        card.remaining = 0;
    }

    // Is a shown modal window's rectangle over the card's place?
    static bool UnderAWindow(Engine& engine) {
        Scene* scene = engine.scene();
        if (!scene) return false;
        const Rect c = Adverts::CardRect(engine.input());
        for (ModalWindow* m : scene->FindAll<ModalWindow>()) {
            if (!m->isActiveAndEnabled()) continue;
            const RectTransform* rt = m->GetComponent<RectTransform>();
            if (!rt) continue;
            const Rect w = rt->ScreenRect();
            if (c.x < w.xMax() && w.x < c.xMax() && c.y < w.yMax() && w.y < c.yMax()) return true;
        }
        return false;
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
    InputState in;
    in.SetScreenSize(screen);
    return CardRect(screen, HudUnit(in));
}

Rect Adverts::CardRect(const InputState& input) {
    Rect r = CardRect(input.screenSize(), HudUnit(input));
    // Above a home bar.
    r.y += input.safeInsets().bottom;
    return r;
}

Rect Adverts::CardRect(Vec2 screen, float u) {
    // The HUD is laid out on a canvas 720 high that scales with the screen's
    // height. The one place no panel, button, window or stick uses is the
    // bottom edge between the two sticks: the movement stick rests at 13 % of
    // the width (radius 95), the camera stick at 57 % (radius 80), and every
    // centred window ends 150 above the bottom. The card sits there, under
    // the animal, as wide as that gap allows (at most 300).
    if (!(u > 0)) u = 1;
    const float left = 0.13f * screen.x + (95 + 16) * u;
    const float right = 0.57f * screen.x - (80 + 16) * u;
    const float w = std::max(120 * u, std::min(300 * u, right - left)), h = 128 * u, bottom = 14 * u;
    return Rect{(left + right - w) * 0.5f, bottom, w, h};
}

}  // namespace wh
