// The one font atlas of the game (DejaVu Sans regular and bold, found through
// fontconfig and baked at a few sizes by Dear ImGui's atlas builder), shared by the retained UI and the
// GUI pass, with text measuring and drawing into ImGui draw lists. Works
// headless (the atlas is built on the CPU; only its upload needs GL).
#pragma once

#include <imgui.h>

#include <string>

#include "common/math.h"
#include "common/ui.h"

namespace wh {

class FontAtlas {
  public:
    static FontAtlas& Get();
    ImFontAtlas* atlas() { return &atlas_; }
    // The baked font that suits a pixel size best.
    ImFont* Pick(float size, bool bold);
    // Size in pixels of a text (lines split at '\n'); wrapWidth > 0 wraps.
    Vec2 Measure(const std::string& text, float size, bool bold, float wrapWidth = 0);
    // Draws a text aligned in a rectangle (GUI coordinates, top-left origin).
    // Outline and shadow draw `effect` first.
    void Draw(ImDrawList* dl, Rect r, const std::string& text, float size, Color color, TextAnchor align,
              bool bold, bool wrap = false, bool outline = false, bool shadow = false,
              Color effect = {0, 0, 0, 0.6f}, Vec2 effectOffset = {1, 1});

  private:
    FontAtlas();
    ImFontAtlas atlas_;
    ImFont* regular_[3] = {};
    ImFont* bold_[3] = {};
};

ImU32 ToImColor(Color c);

}  // namespace wh
