// The house-advert card's drawing, which the GUI module calls at the end of
// every GUI pass (see advert_card.cpp).
#pragma once

#include "common/engine.h"
#include "engine/gui/gui_module.h"

namespace wh {

// Draws the adverts module's card, if one is up and not waiting under a
// window, into the GUI pass of `st`, over everything else.
void DrawAdvertCard(GuiState& st, const Engine& engine);

}  // namespace wh
