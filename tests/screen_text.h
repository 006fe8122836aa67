// What the last GUI pass put on screen, for tests that check a notice a
// player reads (the store's "cannot save", a store set aside): does any text
// drawn in that pass hold the fragment?
#pragma once

#include <string>

#include "common/engine.h"
#include "engine/gui/gui_module.h"

namespace wh::test {

inline bool ScreenShows(Engine& engine, const std::string& fragment) {
    auto* gui = engine.module<GuiModule>();
    if (!gui) return false;
    for (const GuiCommand& c : gui->lastPass())
        if (c.kind == GuiCommand::Text && c.name.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace wh::test
