// The house-advert card as the GUI draws it: a rounded panel in the card's
// place with the advert's title, its text and the seconds left, over
// everything else of the frame's GUI pass. The card's state and its place
// are the adverts module's (adverts.cpp); the GUI module calls this at the
// end of every pass.
#include "engine/ads/advert_card.h"

#include <algorithm>
#include <cmath>

#include "common/ads.h"
#include "common/log.h"

namespace wh {

void DrawAdvertCard(GuiState& st, const Engine& engine) {
    const AdvertCard& card = Adverts::Card(engine);
    if (!card.visible || card.waiting) return;
    Rect r = Adverts::CardRect(engine.input());
    Rect g{r.x, st.screenH - r.y - r.height, r.width, r.height};
    st.tint = Color::White();
    st.matrix = GuiMatrix::Identity();
    st.depth = 1 << 20;
    GuiStyle panel{
        0, Color::White(), TextAnchor::UpperCenter, true, false, {0.98f, 0.96f, 0.9f, 0.97f}, "rounded"};
    GuiCommand box;
    box.kind = GuiCommand::Panel;
    box.rect = g;
    box.style = panel;
    PushGuiCommand(std::move(box));
    float u = std::max(8.0f, g.height / 8);
    GuiStyle title{static_cast<int>(u * 1.4f),
                   {0.9f, 0.45f, 0.1f, 1},
                   TextAnchor::MiddleCenter,
                   true,
                   false,
                   Color::Clear(),
                   ""};
    Gui::Label({g.x, g.y + u * 0.6f, g.width, u * 2}, card.title, title);
    GuiStyle body{static_cast<int>(u * 0.8f),
                  {0.15f, 0.15f, 0.18f, 1},
                  TextAnchor::MiddleCenter,
                  false,
                  false,
                  Color::Clear(),
                  ""};
    Gui::Label({g.x, g.y + g.height * 0.45f, g.width, u * 1.5f}, card.text, body);
    GuiStyle small = body;
    small.fontSize = static_cast<int>(u * 0.6f);
    small.textColor = {0.4f, 0.4f, 0.45f, 1};
    Gui::Label({g.x, g.y + g.height - u * 1.6f, g.width, u},
               Str("closes in ", static_cast<int>(std::ceil(card.remaining)), " s"), small);
}

}  // namespace wh
