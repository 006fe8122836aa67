// The 2D frame's cache: the retained UI and the GUI pass (one Dear ImGui draw
// list a frame) kept in a texture of the window's size, so that what did not
// change since the last frame is not drawn again.
//
// The screen is cut into tiles. Each frame every tile gets a hash of the
// triangles that touch it, in drawing order (positions, uvs, colours,
// texture, clip rectangle); only tiles whose hash changed are cleared and
// drawn again into the texture, each group of them under its own scissor, so
// nothing outside them is blended twice. A texture whose content changes
// with no change to the triangles (a camera's render texture: the minimap)
// puts its content version in the hash, so its tiles are drawn again when
// its camera drew. The texture holds colour
// premultiplied by alpha, and the tiles with anything in them are blended
// over the 3D frame in one draw call: the same picture as drawing the list
// straight onto the frame, to a unit of 8-bit rounding.
//
//   HudCache cache;  // while the GL context is current
//   if (!cache.Draw(ImGui::GetDrawData(), contentVersion)) DrawStraight(...);
#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/gl_api.h"

namespace wh {

class HudCache {
  public:
    HudCache() = default;
    HudCache(const HudCache&) = delete;
    HudCache& operator=(const HudCache&) = delete;
    ~HudCache();

    // Brings the cache up to date with `data` and blends it over the
    // window's framebuffer (of `data`'s framebuffer size). `version`
    // gives a texture's content version (a number that changes whenever the
    // texture's pixels do). False, with nothing
    // drawn, when the cache cannot draw this list (no GL objects, callbacks
    // in the list): draw it straight then.
    bool Draw(const ImDrawData* data, const std::function<uint64_t(ImTextureID)>& version);
    // Forgets the picture: the next Draw draws every tile.
    void Invalidate() { valid_ = false; }
    // Frees the GL objects (the context must still be current).
    void Release();

    // Of the last Draw: the tiles drawn again, and the tiles with anything in
    // them (blended over the frame).
    int redrawnTiles() const { return redrawn_; }
    int shownTiles() const { return shown_; }

    static constexpr int kTile = 32;  // pixels

  private:
    // A stretch of one command's triangles, close together on the screen.
    struct Run {
        int cmd;                // index in cmds_
        uint32_t first, count;  // in the index buffer
        float x0, y0, x1, y1;   // bounds in framebuffer pixels, top-left origin
    };
    struct Cmd {
        GLuint texture;
        int sx0, sy0, sx1, sy1;  // scissor, framebuffer pixels, top-left origin
    };
    struct Box {
        int x0, y0, x1, y1;  // framebuffer pixels, top-left origin
    };
    bool Init();
    bool EnsureTarget(int w, int h);
    // Gathers the runs and the tiles' hashes; false for lists it cannot draw.
    bool Gather(const ImDrawData* data, const std::function<uint64_t(ImTextureID)>& version);
    static std::vector<Box> Merge(const std::vector<uint8_t>& marked, int cols, int rows, int w, int h);
    void Redraw(const std::vector<Box>& boxes, const ImDrawData* data);
    void Composite(const std::vector<Box>& boxes, int w, int h);

    GLuint drawProgram_ = 0, blitProgram_ = 0;
    GLint uProj_ = -1, uTex_ = -1, uBlitTex_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, blitVao_ = 0, blitVbo_ = 0;
    GLuint fbo_ = 0, color_ = 0;
    int w_ = 0, h_ = 0;
    bool valid_ = false, failed_ = false;
    float displayX_ = 0, displayY_ = 0, scaleX_ = 1, scaleY_ = 1;

    std::vector<ImDrawVert> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Cmd> cmds_;
    std::vector<Run> runs_;
    std::vector<uint64_t> hash_, lastHash_;
    std::vector<uint8_t> used_, dirty_;
    std::vector<float> blit_;
    int redrawn_ = 0, shown_ = 0;
};

}  // namespace wh
