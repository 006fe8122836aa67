// StorageNotice: see the header.
#include "menus/storage_notice.h"

#include <algorithm>

#include "common/gui.h"
#include "common/registry.h"
#include "common/save_transfer.h"
#include "common/store.h"
#include "common/ui.h"

namespace wh {

WH_REGISTER_COMPONENT(StorageNotice);

namespace {

// Once told in a visit, the player is not told again until the next one.
bool& Told() {
    static bool told = false;
    return told;
}

}  // namespace

void StorageNotice::Describe(ClassBuilder& d) {
    d.Field("showing", &StorageNotice::showing);
}

void StorageNotice::OnEnable() {
    showing = !Told() && SaveTransfer::StorageMayBeCleared();
    said_.clear();
}

void StorageNotice::OnDisable() {
    if (showing) Told() = true;
    showing = false;
}

// A band along the bottom of the screen, under the pause window's buttons,
// or along its top where the window leaves no room below.
void StorageNotice::OnGUI() {
    if (!showing) return;
    const float w = static_cast<float>(Gui::screenWidth()), h = static_cast<float>(Gui::screenHeight());
    const int depth = Gui::depth();
    const Color tint = Gui::color();
    const GuiMatrix matrix = Gui::matrix();
    Gui::SetDepth(1 << 18);
    Gui::SetMatrix(GuiMatrix::Identity());
    const int fontSize = std::clamp(static_cast<int>(h / 34), 12, 26);
    GuiStyle style{fontSize, Color::White(), TextAnchor::MiddleLeft, true, false, Color::Clear(), ""};
    const float pad = fontSize * 0.7f;
    const float band = fontSize * 3.4f;
    // The button is at least a thumb wide and tall.
    const float buttonW = std::max(fontSize * 7.0f, h * 0.2f), buttonH = std::max(band - 2 * pad, h * 0.09f);
    const float panelH = std::max(band, buttonH + 2 * pad);
    // Under the pause window where it leaves room (a desktop's screen), else
    // along the top (a phone's, where the window takes the height), so the
    // band never covers one of the window's buttons.
    float top = h - panelH - pad;
    if (const RectTransform* rt = GetComponent<RectTransform>(); rt && rt->ScreenRect().y < panelH + 2 * pad)
        top = pad;
    Rect panel{w * 0.04f, top, w * 0.92f, panelH};
    Gui::SetColor({0.55f, 0.1f, 0.08f, 0.9f});
    Gui::DrawTexture(panel, "rounded");
    Gui::SetColor(Color::White());
    const std::string text = said_.empty()
                                 ? "This browser may clear your saved games after some days without a "
                                   "visit. Keep a copy of this game:"
                                 : said_;
    Rect words{panel.x + pad, panel.y, panel.width - buttonW - 3 * pad, panel.height};
    GuiStyle wrap = style;
    wrap.wordWrap = true;
    Gui::Label(words, text, wrap);
    Rect button{panel.x + panel.width - buttonW - pad, panel.y + (panel.height - buttonH) / 2, buttonW,
                buttonH};
    GuiStyle centred = style;
    centred.alignment = TextAnchor::MiddleCenter;
    centred.background = {0.22f, 0.3f, 0.5f, 0.95f};
    centred.backgroundTexture = "rounded";
    if (Gui::Button(button, "EXPORT", centred)) {
        ProgressStore* store = ProgressStore::Of(engine());
        SaveTransfer::Export(engine(), store ? store->slot() : 1, &said_);
    }
    Gui::SetDepth(depth);
    Gui::SetColor(tint);
    Gui::SetMatrix(matrix);
}

}  // namespace wh
