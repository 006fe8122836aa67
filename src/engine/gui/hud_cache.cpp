// The 2D frame's cache (see hud_cache.h).
#include "engine/gui/hud_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/log.h"
#include "engine/render/gl_util.h"

namespace wh {

namespace {

// Dear ImGui's own shading: vertex colour times the texture.
const char* kDrawVert = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";
// The result keeps straight alpha; the multiplication by alpha happens in the blend function that
// Redraw sets, not here.
const char* kDrawFrag = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";
// The cached picture, texel for pixel.
const char* kBlitVert = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
// The sample goes out untouched because its colour already carries its alpha; multiplying here
// would darken translucent parts twice.
const char* kBlitFrag = R"(
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";

// Where every hash starts, and the value a tile keeps when no run touches it, so a tile that stays
// empty compares equal from frame to frame.
constexpr uint64_t kSeed = 0x84222325cbf29ce4ull;
// Runs stay short and small, so that a change marks few tiles.
constexpr uint32_t kRunTriangles = 32;
// 128 pixels a side. A single larger triangle still gets a run, since Gather tests the span only
// once the run holds something.
constexpr float kRunSpan = 4.0f * HudCache::kTile;

// Folds one value into a running hash. The result depends on the order of the calls, which matters
// because blending the same triangles in another order gives another picture.
inline uint64_t Mix(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The float's exact bit pattern, for hashing. 0.0 and -0.0 differ here, which at worst redraws a
// tile needlessly.
inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// What the cache leaves set when it is done: the state the 3D renderer
// leaves after its views (and sets again at the start of each). Set, never
// read back: a state query stalls a browser until its GPU process has drawn
// everything asked of it so far.
void LeaveState(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Sets the colour and the alpha factors together, so it also undoes the separate alpha factors
    // from Redraw.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // The unit is chosen before unbinding, so that it is unit 0, the one the cache draws with,
    // that loses its texture.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

// If GL objects exist, the context must still be current here; after an earlier Release the names
// are zero and no GL call is made.
HudCache::~HudCache() {
    Release();
}

// Each name is tested before deletion and zeroed afterwards, so this works on a half-built cache
// (Init calls it when a shader fails) and may be called twice. failed_ is kept on purpose of the
// check in Init: shaders that did not build are not compiled again each frame.
void HudCache::Release() {
    if (drawProgram_) glDeleteProgram(drawProgram_);
    if (blitProgram_) glDeleteProgram(blitProgram_);
    GLuint arrays[] = {vao_, blitVao_};
    GLuint buffers[] = {vbo_, ebo_, blitVbo_};
    for (GLuint a : arrays)
        if (a) glDeleteVertexArrays(1, &a);
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    drawProgram_ = blitProgram_ = vao_ = vbo_ = ebo_ = blitVao_ = blitVbo_ = fbo_ = color_ = 0;
    w_ = h_ = 0;
    valid_ = false;
}

// A nonzero drawProgram_ stands for the whole set of programs, arrays and buffers, so the work is
// done once and again only after Release.
bool HudCache::Init() {
    if (drawProgram_) return true;
    if (failed_) return false;
    drawProgram_ = MakeProgram(kDrawVert, kDrawFrag, "gui cache");
    blitProgram_ = MakeProgram(kBlitVert, kBlitFrag, "gui cache blend");
    if (!drawProgram_ || !blitProgram_) {
        Log::Error("the GUI cache's shaders did not build: the HUD is drawn straight every frame");
        failed_ = true;
        Release();
        return false;
    }
    uProj_ = glGetUniformLocation(drawProgram_, "uProj");
    uTex_ = glGetUniformLocation(drawProgram_, "uTex");
    uBlitTex_ = glGetUniformLocation(blitProgram_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array must be bound first: it records the index buffer binding, and each
    // attribute pointer records the array buffer bound at that moment. Redraw then only has to
    // bind vao_ to get the layout back.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four colour bytes, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glGenVertexArrays(1, &blitVao_);
    glGenBuffers(1, &blitVbo_);
    glBindVertexArray(blitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blitVbo_);
    glEnableVertexAttribArray(0);
    // Four floats a vertex, position then uv, in the layout that Composite fills: a stride of 16
    // bytes with the uv at byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// Makes the texture match the window's framebuffer size. On a resize the same texture and
// framebuffer names are kept and only the storage is replaced. It leaves fbo_ bound when it does
// any work, so the caller has to bind the window's framebuffer again.
bool HudCache::EnsureTarget(int w, int h) {
    if (fbo_ && w == w_ && h == h_) return true;
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    if (!color_) glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read texel for pixel: no filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        Log::Error("the GUI cache's texture is incomplete: the HUD is drawn straight every frame");
        failed_ = true;
        return false;
    }
    w_ = w;
    h_ = h;
    // New storage has undefined pixels, so no tile may be taken over from the last frame.
    valid_ = false;
    return true;
}

// Walks the draw data once and fills hash_ and used_ per tile, and cmds_ and runs_ for Redraw. It
// needs w_ and h_ from EnsureTarget. When it gives up halfway, lastHash_ and the texture are
// untouched and still belong together, so a later frame can go on from them.
bool HudCache::Gather(const ImDrawData* data, const std::function<uint64_t(ImTextureID)>& version) {
    // Rounded up, so a partial tile at the right or bottom edge counts: 1280x720 gives 40 columns
    // and 23 rows, the last row 16 pixels high.
    const int cols = (w_ + kTile - 1) / kTile, rows = (h_ + kTile - 1) / kTile;
    hash_.assign(static_cast<size_t>(cols) * rows, kSeed);
    used_.assign(hash_.size(), 0);
    cmds_.clear();
    runs_.clear();
    const float sx = data->FramebufferScale.x, sy = data->FramebufferScale.y;
    const float ox = data->DisplayPos.x, oy = data->DisplayPos.y;
    const float fw = static_cast<float>(w_), fh = static_cast<float>(h_);
    uint32_t indexBase = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* verts = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        for (const ImDrawCmd& c : list->CmdBuffer) {
            // A callback may run any code, so its effect can be neither hashed nor replayed into
            // the texture.
            if (c.UserCallback) return false;
            // The command's scissor, rounded as Dear ImGui's backend rounds it.
            const float cx0 = std::max(0.0f, (c.ClipRect.x - ox) * sx);
            const float cy0 = std::max(0.0f, (c.ClipRect.y - oy) * sy);
            const float cx1 = std::min(fw, (c.ClipRect.z - ox) * sx);
            const float cy1 = std::min(fh, (c.ClipRect.w - oy) * sy);
            // Nothing visible or no whole triangle. The command gets no entry in cmds_, so a run's
            // cmd counts kept commands only.
            if (cx1 <= cx0 || cy1 <= cy0 || c.ElemCount < 3) continue;
            Cmd cmd;
            cmd.texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(c.TextureId));
            // The start and the width are truncated separately: 10.6 to 20.4 gives sx0 = 10 and a
            // width of 9, so sx1 = 19, not 20.
            cmd.sx0 = static_cast<int>(cx0);
            cmd.sx1 = cmd.sx0 + static_cast<int>(cx1 - cx0);
            // Vertically the truncation counts from the bottom, as glScissor does. With a height
            // of 720, 10.6 to 20.4 gives glY = 699 and glH = 9, which turns back into sy1 = 21 and
            // sy0 = 12.
            const int glY = static_cast<int>(fh - cy1), glH = static_cast<int>(cy1 - cy0);
            cmd.sy1 = h_ - glY;
            cmd.sy0 = cmd.sy1 - glH;
            // Without a version function the content counts as constant, and new pixels in a
            // texture alone will not cause a redraw.
            const uint64_t content = version ? version(c.TextureId) : 0;
            const int ci = static_cast<int>(cmds_.size());
            cmds_.push_back(cmd);
            // Every run of the command starts from this hash, so a new texture, content version or
            // scissor changes all tiles the command reaches, even with identical vertices.
            const uint64_t cmdHash =
                Mix(Mix(Mix(Mix(kSeed, cmd.texture), content), (uint64_t(cmd.sx0) << 32) | uint32_t(cmd.sy0)),
                    (uint64_t(cmd.sx1) << 32) | uint32_t(cmd.sy1));
            const uint32_t tris = c.ElemCount / 3;
            uint32_t t = 0;
            while (t < tris) {
                // The bounds start inside out, so the first triangle sets them. The first index
                // counts from the start of all lists joined together: indexBase 600, IdxOffset 30
                // and t = 2 give 636.
                Run run{ci, indexBase + c.IdxOffset + t * 3, 0, 1e30f, 1e30f, -1e30f, -1e30f};
                uint64_t h = cmdHash;
                // Shares t with the outer loop, so each run begins at the triangle where the
                // previous one stopped, after at most 96 indices.
                for (; t < tris && run.count < kRunTriangles * 3; ++t) {
                    const ImDrawVert* v[3];
                    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                    for (int k = 0; k < 3; ++k) {
                        v[k] = &verts[c.VtxOffset + idx[c.IdxOffset + t * 3 + k]];
                        const float px = (v[k]->pos.x - ox) * sx, py = (v[k]->pos.y - oy) * sy;
                        x0 = std::min(x0, px), y0 = std::min(y0, py);
                        x1 = std::max(x1, px), y1 = std::max(y1, py);
                    }
                    const float nx0 = std::min(run.x0, x0), ny0 = std::min(run.y0, y0);
                    const float nx1 = std::max(run.x1, x1), ny1 = std::max(run.y1, y1);
                    // Leaves before the triangle is hashed or counted, so it opens the next run.
                    // The count test guarantees progress: a triangle wider than the span is taken
                    // as the first of its run instead of looping forever.
                    if (run.count > 0 && (nx1 - nx0 > kRunSpan || ny1 - ny0 > kRunSpan)) break;
                    run.x0 = nx0, run.y0 = ny0, run.x1 = nx1, run.y1 = ny1;
                    // Positions are hashed as given, not in framebuffer pixels; Draw therefore
                    // compares the display offset and scale itself.
                    for (const ImDrawVert* p : v) {
                        h = Mix(h, (uint64_t(Bits(p->pos.x)) << 32) | Bits(p->pos.y));
                        h = Mix(h, (uint64_t(Bits(p->uv.x)) << 32) | Bits(p->uv.y));
                        h = Mix(h, p->col);
                    }
                    run.count += 3;
                }
                // Only what the scissor lets through reaches a tile.
                run.x0 = std::max(run.x0, static_cast<float>(cmd.sx0));
                run.y0 = std::max(run.y0, static_cast<float>(cmd.sy0));
                run.x1 = std::min(run.x1, static_cast<float>(cmd.sx1));
                run.y1 = std::min(run.y1, static_cast<float>(cmd.sy1));
                // Entirely clipped away: no tile and no run. t has already moved past these
                // triangles, and the gap in the indices keeps Redraw from joining the runs on
                // either side.
                if (run.x1 < run.x0 || run.y1 < run.y0) continue;
                // The far edge is inclusive: a run ending at exactly x = 64 also marks the tile
                // that starts there. The clamp is needed for a run ending at the window's edge,
                // where 1280 / 32 = 40 is one past the last column.
                const int tx0 = std::clamp(static_cast<int>(run.x0) / kTile, 0, cols - 1);
                const int tx1 = std::clamp(static_cast<int>(run.x1) / kTile, 0, cols - 1);
                const int ty0 = std::clamp(static_cast<int>(run.y0) / kTile, 0, rows - 1);
                const int ty1 = std::clamp(static_cast<int>(run.y1) / kTile, 0, rows - 1);
                for (int ty = ty0; ty <= ty1; ++ty)
                    for (int tx = tx0; tx <= tx1; ++tx) {
                        const size_t i = static_cast<size_t>(ty) * cols + tx;
                        // The whole run's hash goes into every tile under its bounds, so one
                        // changed triangle marks them all. When a run moves away, its old tiles
                        // lose this contribution, differ from the last frame and get cleared.
                        hash_[i] = Mix(hash_[i], h);
                        used_[i] = 1;
                    }
                runs_.push_back(run);
            }
        }
        // Counts the list's full index buffer, skipped commands included, because Redraw copies
        // the lists with the same spacing.
        indexBase += static_cast<uint32_t>(list->IdxBuffer.Size);
    }
    return true;
}

// Turns marked tiles into boxes that never overlap, so no pixel is cleared, drawn or blended
// through two of them. Columns 1 and 2 marked in rows 0 and 1 give one box, (32, 0) to (96, 64).
std::vector<HudCache::Box> HudCache::Merge(const std::vector<uint8_t>& marked, int cols, int rows, int w,
                                           int h) {
    // Rows of marked tiles into spans; a span continues the box above it
    // when that box spans the same columns and ends on the row before.
    std::vector<Box> boxes;
    // The boxes that reached the previous row and those that reach this one. They are kept as
    // indices because boxes may move in memory as it grows.
    std::vector<size_t> open, next;
    for (int ty = 0; ty < rows; ++ty) {
        next.clear();
        for (int tx = 0; tx < cols;) {
            if (!marked[static_cast<size_t>(ty) * cols + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end + 1 < cols && marked[static_cast<size_t>(ty) * cols + end + 1]) ++end;
            // The last column and row may be partial, so the box is cut at the window's size: row
            // 22 of a 720 pixel height ends at 720, not 736.
            const int x0 = tx * kTile, x1 = std::min(w, (end + 1) * kTile);
            const int y0 = ty * kTile, y1 = std::min(h, (ty + 1) * kTile);
            bool grown = false;
            for (size_t b : open)
                if (boxes[b].x0 == x0 && boxes[b].x1 == x1 && boxes[b].y1 == y0) {
                    boxes[b].y1 = y1;
                    next.push_back(b);
                    grown = true;
                    break;
                }
            if (!grown) {
                next.push_back(boxes.size());
                boxes.push_back({x0, y0, x1, y1});
            }
            tx = end + 1;
        }
        // A box that was not continued in this row drops out here, so it can never grow across a
        // gap.
        open.swap(next);
    }
    return boxes;
}

// Clears the given boxes in the texture and draws the runs over them again. It relies on the runs_
// and cmds_ that Gather made from this same data.
void HudCache::Redraw(const std::vector<Box>& boxes, const ImDrawData* data) {
    // The lists in one buffer, indices counted from its start.
    vertices_.clear();
    indices_.clear();
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
        const size_t first = indices_.size();
        // Every index keeps its place within its list, so the positions stored in the runs stay
        // right. They are widened to 32 bits since the joined vertices can exceed what a 16-bit
        // index reaches.
        indices_.resize(first + list->IdxBuffer.Size);
        for (const ImDrawCmd& c : list->CmdBuffer)
            for (uint32_t i = 0; i < c.ElemCount; ++i)
                indices_[first + c.IdxOffset + i] =
                    base + c.VtxOffset + list->IdxBuffer.Data[c.IdxOffset + i];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    for (const Box& b : boxes) {
        // glScissor counts from the bottom and glClear obeys it: in a height of 720, a box from y
        // = 32 to 64 starts at 656.
        glScissor(b.x0, h_ - b.y1, b.x1 - b.x0, b.y1 - b.y0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Comes after the clearing, so that a GUI that has just vanished is also wiped from the
    // texture.
    if (runs_.empty()) return;
    // Colour premultiplied by alpha: over the cleared tiles it sums up to
    // what the same blending would leave over the 3D frame.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Half-transparent white over a cleared tile stores colour 0.5 and alpha 0.5; Composite then
    // yields 0.5 plus half the frame, as direct blending would. With SRC_ALPHA for the alpha
    // channel too, 0.25 would be stored and too much of the frame would show.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(drawProgram_);
    const float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    const float t = data->DisplayPos.y, btm = t + data->DisplaySize.y;
    // Column by column, mapping the display's top to +1 and its bottom to -1. For y from 0 to 720
    // the scale is -2/720 and the offset 1.
    const float proj[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - btm),     0,
                            0,           0, 0, -1, 0, (r + l) / (l - r), (t + btm) / (btm - t),
                            0,           1};
    glUniformMatrix4fv(uProj_, 1, GL_FALSE, proj);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(ImDrawVert)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    GLuint bound = 0;
    for (const Box& b : boxes) {
        // Each box sees every run over it, in drawing order; neighbouring
        // runs of one command go in one call.
        for (size_t i = 0; i < runs_.size();) {
            const Run& run = runs_[i];
            // The far edges are inclusive here too, matching how Gather marks tiles.
            if (run.x1 < b.x0 || run.x0 >= b.x1 || run.y1 < b.y0 || run.y0 >= b.y1) {
                ++i;
                continue;
            }
            uint32_t count = run.count;
            size_t j = i + 1;
            for (; j < runs_.size(); ++j) {
                const Run& nx = runs_[j];
                // Only runs with adjoining indices can share a call, and only within one command,
                // since the texture and scissor belong to the command.
                if (nx.cmd != run.cmd || nx.first != run.first + count) break;
                if (nx.x1 < b.x0 || nx.x0 >= b.x1 || nx.y1 < b.y0 || nx.y0 >= b.y1) break;
                count += nx.count;
            }
            const Cmd& c = cmds_[run.cmd];
            // The box limits the drawing as well as the command's scissor: a run often reaches
            // past the changed tiles, and there its pixels are already in the texture.
            const int x0 = std::max(b.x0, c.sx0), x1 = std::min(b.x1, c.sx1);
            const int y0 = std::max(b.y0, c.sy0), y1 = std::min(b.y1, c.sy1);
            if (x1 > x0 && y1 > y0) {
                glScissor(x0, h_ - y1, x1 - x0, y1 - y0);
                if (c.texture != bound) {
                    glBindTexture(GL_TEXTURE_2D, c.texture);
                    bound = c.texture;
                }
                // The last argument is an offset in bytes into the bound index buffer: first index
                // 636 becomes 2544.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(run.first) * sizeof(uint32_t)));
            }
            i = j;
        }
    }
}

// Blends the given boxes of the texture over the framebuffer that is currently bound; Draw binds
// the window's before calling it.
void HudCache::Composite(const std::vector<Box>& boxes, int w, int h) {
    if (boxes.empty()) return;
    blit_.clear();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (const Box& b : boxes) {
        // Texture and window have the same size, so one pair of fractions serves both, with y
        // flipped to a bottom origin. In a width of 1280, x from 32 to 96 gives u from 0.025 to
        // 0.075 and clip x from -0.95 to -0.85.
        const float u0 = b.x0 / fw, u1 = b.x1 / fw, v0 = 1 - b.y0 / fh, v1 = 1 - b.y1 / fh;
        const float x0 = u0 * 2 - 1, x1 = u1 * 2 - 1, y0 = v0 * 2 - 1, y1 = v1 * 2 - 1;
        const float quad[24] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,
                                x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1};
        blit_.insert(blit_.end(), quad, quad + 24);
    }
    // Redraw leaves its last scissor enabled, which would cut these quads.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the cache is premultiplied
    glUseProgram(blitProgram_);
    glUniform1i(uBlitTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(blitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blitVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blit_.size() * sizeof(float)), blit_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blit_.size() / 4));
}

bool HudCache::Draw(const ImDrawData* data, const std::function<uint64_t(ImTextureID)>& version) {
    // Reset before any early return, so a frame the cache did not draw reports no tiles.
    redrawn_ = shown_ = 0;
    if (!data || !data->Valid) return false;
    // Rounded rather than truncated, so a product just under a whole number does not lose a pixel.
    const int w = static_cast<int>(std::lround(data->DisplaySize.x * data->FramebufferScale.x));
    const int h = static_cast<int>(std::lround(data->DisplaySize.y * data->FramebufferScale.y));
    if (w <= 0 || h <= 0 || !Init()) return false;
    if (!EnsureTarget(w, h)) {
        // EnsureTarget may have left the cache's framebuffer bound; the caller's straight drawing
        // has to land in the window.
        LeaveState(w, h);
        return false;
    }
    // These change where vertices land without changing the hashed positions, so the hashes alone
    // would miss it.
    if (data->DisplayPos.x != displayX_ || data->DisplayPos.y != displayY_ ||
        data->FramebufferScale.x != scaleX_ || data->FramebufferScale.y != scaleY_) {
        displayX_ = data->DisplayPos.x, displayY_ = data->DisplayPos.y;
        scaleX_ = data->FramebufferScale.x, scaleY_ = data->FramebufferScale.y;
        valid_ = false;
    }
    if (!Gather(data, version)) {
        LeaveState(w, h);
        return false;
    }
    const int cols = (w_ + kTile - 1) / kTile, rows = (h_ + kTile - 1) / kTile;
    dirty_.assign(hash_.size(), 0);
    for (size_t i = 0; i < hash_.size(); ++i) {
        // The size test comes before the element access, so a different tile count never reads
        // past lastHash_.
        dirty_[i] = !valid_ || lastHash_.size() != hash_.size() || hash_[i] != lastHash_[i];
        redrawn_ += dirty_[i];
        shown_ += used_[i];
    }
    // With no tile changed, the vertex upload and all drawing into the texture are skipped.
    if (redrawn_ > 0) Redraw(Merge(dirty_, cols, rows, w_, h_), data);
    // From here the hashes describe what the texture now holds. Swapping keeps both allocations
    // for the next frame.
    lastHash_.swap(hash_);
    valid_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the window's, where the 2D frame goes
    glViewport(0, 0, w_, h_);
    // Uses the tiles with content, not the changed ones: the 3D frame beneath is blended with the
    // whole GUI each time, even when nothing was redrawn.
    Composite(Merge(used_, cols, rows, w_, h_), w_, h_);
    LeaveState(w_, h_);
    return true;
}

}  // namespace wh
