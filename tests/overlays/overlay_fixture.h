// A headless engine with an empty scene for the overlay tests, and a probe
// component that runs a function in the GUI pass.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/engine.h"
#include "common/gui.h"
#include "common/scene.h"
#include "engine/gui/gui_module.h"

namespace wh::test {

class OverlayGuiProbe : public Component {
    WH_COMPONENT(OverlayGuiProbe, Component)
  public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

inline EngineConfig OverlayConfig() {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    return c;
}

class OverlayTest : public ::testing::Test {
  protected:
    OverlayTest() : engine(OverlayConfig()) { engine.NewScene("Overlay"); }
    Scene& scene() { return *engine.scene(); }
    void Frame(float dt = 0.02f) { engine.Frame(dt); }
    // The GUI commands of the last pass that drew a texture of that name.
    std::vector<GuiCommand> Drawn(const std::string& texture) {
        std::vector<GuiCommand> out;
        for (const GuiCommand& c : engine.module<GuiModule>()->lastPass())
            if (c.kind == GuiCommand::Texture && c.name == texture) out.push_back(c);
        return out;
    }
    std::vector<GuiCommand> Labels() {
        std::vector<GuiCommand> out;
        for (const GuiCommand& c : engine.module<GuiModule>()->lastPass())
            if (c.kind == GuiCommand::Text) out.push_back(c);
        return out;
    }

    Engine engine;
};

}  // namespace wh::test
