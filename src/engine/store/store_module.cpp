// Store module: makes the engine's ProgressStore on the configured path,
// commits it at the end of every frame, and draws the store's notice over the
// game while progress is not being saved (another game holds the file, or
// the disk cannot take writes), and for a while after the start when the
// saved game could not be read and was set aside.
#include "engine/store/store_module.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/gui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace wh {

namespace {

#ifdef __EMSCRIPTEN__
// The browser's copy of /save lives in memory until it is copied into
// IndexedDB: after every commit. The page's loader does the copy
// (web/store-pre.js: only the parts of the files that changed, one copy at a
// time; one asked for meanwhile follows).
void KeepInBrowser() {
    EM_ASM({
        if (Module.whSave) Module.whSave.sync();
    });
}

// The store module of the page's engine, for the page's calls.
StoreModule* g_pageStore = nullptr;
#endif

// While a commit fails, it is tried again once a second, not every frame:
// each try opens the file afresh.
constexpr double kRetrySeconds = 1.0;

// How long the word that the saved game was set aside stays on screen.
constexpr double kAsideSeconds = 20.0;

}  // namespace

WH_ENGINE_MODULE(StoreModule, 500);

std::string StorePathFor(const std::string& configured) {
    std::string path = configured;
    if (path.empty())
        if (const char* env = std::getenv("WH_STORE_PATH"); env && *env) path = env;
    if (path.empty()) path = ProgressStore::DefaultPath();
    return path;
}

void StoreModule::OnEngineStart(Engine& engine) {
    store_ = std::make_unique<ProgressStore>(StorePathFor(engine.config().storePath));
#ifdef __EMSCRIPTEN__
    g_pageStore = this;
#endif
}

void StoreModule::OnEngineStop(Engine&) {
#ifdef __EMSCRIPTEN__
    if (g_pageStore == this) g_pageStore = nullptr;
#endif
    if (store_ && store_->Commit()) {
#ifdef __EMSCRIPTEN__
        KeepInBrowser();
#endif
    }
    store_.reset();
}

void StoreModule::EndFrame(Engine& engine) {
    if (!store_) return;
    if (store_->pendingCount() > 0) {
        const double now = engine.clock().realtime();
        bool due = now >= nextTry_;
#ifdef __EMSCRIPTEN__
        // The browser's storage is costly to write: the rhythm decides.
        const int frequent = store_->frequentPendingCount();
        due = due && rhythm_.Due(now, store_->pendingCount() > frequent, frequent > 0);
#endif
        if (due) {
            const bool written = store_->Commit();
            nextTry_ = written ? 0 : now + kRetrySeconds;
            if (written) rhythm_.Committed();
        }
    }
#ifdef __EMSCRIPTEN__
    // Whatever wrote the files this frame (the frame's commit, a slot
    // deleted or imported, a backup kept) reaches the browser's storage.
    if (store_->writeCount() != keptWrites_) {
        keptWrites_ = store_->writeCount();
        KeepInBrowser();
    }
#endif
}

void StoreModule::SaveNow() {
    if (!store_) return;
    if (store_->Commit()) rhythm_.Committed();
#ifdef __EMSCRIPTEN__
    // Even when nothing was pending: a copy still running or failed before
    // is made again now.
    KeepInBrowser();
#endif
}

// After every component's OnGUI, so the notice lies over the game's own GUI
// (the advert card still goes over it).
void StoreModule::EndGui(Engine& engine) {
    if (!store_) return;
    std::vector<std::string> notices;
    if (std::string aside = store_->setAsideNotice(); !aside.empty()) {
        const double now = engine.clock().realtime();
        if (asideSince_ < 0) asideSince_ = now;
        if (now - asideSince_ < kAsideSeconds) notices.push_back(std::move(aside));
    }
    if (std::string notice = store_->saveNotice(); !notice.empty()) notices.push_back(std::move(notice));
    if (notices.empty()) return;
    const int depth = Gui::depth();
    const Color tint = Gui::color();
    const GuiMatrix matrix = Gui::matrix();
    Gui::SetDepth(1 << 19);
    Gui::SetMatrix(GuiMatrix::Identity());

    const float w = static_cast<float>(Gui::screenWidth()), h = static_cast<float>(Gui::screenHeight());
    GuiStyle style{std::clamp(static_cast<int>(h / 32), 12, 24),
                   Color::White(),
                   TextAnchor::MiddleCenter,
                   true,
                   false,
                   Color::Clear(),
                   ""};
    const int fontSize = style.fontSize;
    float top = fontSize * 0.6f;
    for (const std::string& notice : notices) {
        style.fontSize = fontSize;
        Vec2 size = Gui::CalcSize(notice, style);
        if (size.x > w * 0.9f && size.x > 0) {
            style.fontSize = std::max(8, static_cast<int>(style.fontSize * w * 0.9f / size.x));
            size = Gui::CalcSize(notice, style);
        }
        const float pad = style.fontSize * 0.6f;
        Rect panel{(w - size.x) / 2 - pad, top, size.x + 2 * pad, size.y + pad};
        Gui::SetColor({0.55f, 0.1f, 0.08f, 0.85f});
        Gui::DrawTexture(panel, "rounded");
        Gui::SetColor(Color::White());
        Gui::Label(panel, notice, style);
        top += panel.height + pad;
    }

    Gui::SetDepth(depth);
    Gui::SetColor(tint);
    Gui::SetMatrix(matrix);
}

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden or closed (visibilitychange to
// hidden, pagehide): a phone may end a background tab without warning.
extern "C" EMSCRIPTEN_KEEPALIVE void wildhood_save_now() {
    if (g_pageStore) g_pageStore->SaveNow();
}
#endif

ProgressStore* ProgressStore::Of(Engine& engine) {
    auto* m = engine.module<StoreModule>();
    return m ? m->store() : nullptr;
}

}  // namespace wh
