// Our OpenGL renderer of Dear ImGui draw data (2D triangles with textures
// and clip rectangles). Used by the GUI module for everything 2D: the
// retained UI, the GUI pass and any ImGui windows.
#pragma once

#include <imgui.h>

namespace wh {

class ImGuiGl {
  public:
    bool Init();
    void Shutdown();
    void Render(ImDrawData* data, int fbWidth, int fbHeight);

  private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    int uProj_ = -1, uTex_ = -1;
};

}  // namespace wh
