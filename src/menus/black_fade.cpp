// BlackFade: see the header.
#include "menus/black_fade.h"

#include <algorithm>

#include "common/clock.h"
#include "common/engine.h"
#include "common/gui.h"
#include "common/math.h"
#include "common/registry.h"

namespace wh {

WH_REGISTER_COMPONENT(BlackFade);

void BlackFade::Describe(ClassBuilder& d) {
    d.Field("BG", &BlackFade::BG)
        .Field("LoadingBG", &BlackFade::LoadingBG)
        .Field("Alpha", &BlackFade::Alpha)
        .Field("alphaTarget", &BlackFade::alphaTarget)
        .Field("Delay", &BlackFade::Delay);
}

BlackFade::BlackFade() {
    Delay = 0.5f;
}

void BlackFade::Fade(float start, float end, float delay) {
    faded_ = true;
    Alpha = start;
    alphaTarget = end;
    Delay = delay;
}

void BlackFade::Fade(float start, float end) {
    Fade(start, end, 1);
}

// A fade asked for before this first frame (by a door or a component that
// starts with the scene) is kept rather than cancelled.
void BlackFade::Start() {
    if (!faded_) alphaTarget = Alpha;
}

void BlackFade::Update() {
    const float t = std::clamp(Delay * clock().deltaTime(), 0.0f, 1.0f);
    Alpha += (alphaTarget - Alpha) * t;
}

void BlackFade::OnGUI() {
    if (BG.empty()) return;
    Gui::SetDepth(1);
    const Rect screen{0, 0, static_cast<float>(Gui::screenWidth()), static_cast<float>(Gui::screenHeight())};
    if (Alpha > 0.01f) {
        Gui::SetColor({1, 1, 1, Alpha});
        Gui::DrawTexture(screen, BG);
    }
    if (engine().IsLoadingScene() && !LoadingBG.empty()) {
        Gui::DrawTexture(screen, LoadingBG);
        LoadingShown(engine(), LoadingBG);
    } else if (const std::string* picture = LoadingStillDue(engine())) {
        // The next scene keeps the picture up until it has been seen for
        // kLoadingSeconds, so its tip can be read however fast the load was.
        Gui::SetColor(Color::White());
        Gui::DrawTexture(screen, *picture);
    }
    Gui::SetDepth(0);
}

namespace {
// The loading picture last put up, by the engine that showed it: the scene
// that shows it is gone by the time the next one draws.
struct LoadingPicture {
    const Engine* engine = nullptr;
    std::string picture;
    double since = 0;  // the engine's real time when it went up
};
LoadingPicture& Loading() {
    static LoadingPicture shown;
    return shown;
}
}  // namespace

void BlackFade::LoadingShown(const Engine& engine, const std::string& picture) {
    LoadingPicture& l = Loading();
    if (l.engine == &engine && l.picture == picture && l.since <= engine.clock().realtime()) return;
    l = {&engine, picture, engine.clock().realtime()};
}

const std::string* BlackFade::LoadingStillDue(const Engine& engine) {
    LoadingPicture& l = Loading();
    if (l.engine != &engine) return nullptr;
    const double shownFor = engine.clock().realtime() - l.since;
    // A later engine at the same address starts its clock again: not ours.
    if (shownFor < 0 || shownFor >= kLoadingSeconds) {
        l = {};
        return nullptr;
    }
    return &l.picture;
}

}  // namespace wh
