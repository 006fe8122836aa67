// The GUI module: owns the Dear ImGui context of a windowed engine, the
// per-pass state behind the Gui functions (tint, matrix, depth, skin, the
// commands collected in the pass) and the 2D frame in which the retained UI
// and the GUI pass draw. Dear ImGui's own OpenGL 3 backend draws that frame;
// the input stays ours (touches, mouse, input scripts feed the Gui functions
// and ImGui's mouse), so no ImGui platform backend is used. Headless (no GL
// context), the state and the clicks still work and nothing is drawn.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/gui.h"
#include "engine/core/engine_module.h"

struct ImDrawList;
struct ImGuiContext;

namespace wh {

class HudCache;

struct GuiCommand {
    enum Kind { Texture, RectFill, Text, Panel } kind = Texture;
    int depth = 0;
    int seq = 0;
    Rect rect;
    GuiMatrix matrix;
    Color tint = Color::White();
    std::string name;  // texture or text
    GuiStyle style;
    ScaleMode scale = ScaleMode::StretchToFill;
    Color color = Color::White();
};

struct GuiState {
    Color tint = Color::White();
    int depth = 0;
    GuiMatrix matrix;
    GuiSkin defaultSkin;
    GuiSkinRef skin;  // null: defaultSkin
    std::vector<GuiCommand> commands;
    std::map<int, Vec2> touchBegan;  // finger -> GUI point where it went down
    Engine* engine = nullptr;
    int screenW = 1280, screenH = 720;
    void ResetPass();
    // Each component's pass starts untinted and unrotated.
    void ResetComponent();
};

class GuiModule : public EngineModule {
  public:
    GuiModule();
    ~GuiModule() override;
    void OnEngineStart(Engine& e) override;
    void OnEngineStop(Engine& e) override;
    void Input(Engine& e) override;
    void BeginGui(Engine& e) override;
    void BeforeComponentGui(Engine& e) override;
    void EndGui(Engine& e) override;

    GuiState& state() { return state_; }
    // The draw list of this frame's 2D pass (starts the ImGui frame if
    // needed); nullptr without a window.
    ImDrawList* FrameDrawList(Engine& e);
    // The GUI commands of the last pass, in drawing order (tests).
    const std::vector<GuiCommand>& lastPass() const { return lastPass_; }
    // True when the OpenGL backend is up and the 2D frame is drawn.
    bool drawing() const { return ctx_ && rendererReady_; }
    // The backend that draws it and the GLSL version line it was started
    // with (both empty headless).
    const std::string& rendererName() const { return rendererName_; }
    const std::string& glslVersion() const { return glslVersion_; }
    // The 2D frame drawn through its cache (the default: only what changed
    // is drawn again) or straight onto the frame every time.
    void SetCached(bool on);
    bool cached() const { return cached_; }
    // Tiles of the last frame that the cache drew again, and that it showed.
    int cacheRedrawnTiles() const;
    int cacheShownTiles() const;

  private:
    void Emit(ImDrawList* dl, const GuiCommand& c);
    GuiState state_;
    std::vector<GuiCommand> lastPass_;
    ImGuiContext* ctx_ = nullptr;
    bool rendererReady_ = false;
    std::string rendererName_, glslVersion_;
    bool frameOpen_ = false;
    bool cached_ = true;
    std::unique_ptr<HudCache> cache_;
};

// Adds a command to the current engine's GUI pass with the pass's depth,
// matrix and tint (what every Gui function draws through).
void PushGuiCommand(GuiCommand c);

// Shared 2D drawing helpers (GUI coordinates, top-left origin).
void DrawPanel(ImDrawList* dl, Rect r, Color c, const std::string& texture, bool flipV = false);

}  // namespace wh
