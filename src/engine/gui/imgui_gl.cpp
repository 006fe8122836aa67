// The ImGui draw-data renderer (see imgui_gl.h).
#include "engine/gui/imgui_gl.h"

#include <epoxy/gl.h>

#include "engine/gui/font_atlas.h"
#include "engine/render/gl_util.h"

namespace wh {

namespace {
const char* kVert = R"(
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
const char* kFrag = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";
}  // namespace

// Needs a current GL context. A failed shader build returns before any buffer exists, and program_
// stays 0, which turns Render into a no-op.
bool ImGuiGl::Init() {
    program_ = MakeProgram(kVert, kFrag, "gui");
    if (!program_) return false;
    uProj_ = glGetUniformLocation(program_, "uProj");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array object records this element buffer binding, so it is made while vao_ is
    // bound and stays attached after the unbind below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the four packed colour bytes from 0..255 to 0..1, so 255 reaches the
    // shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
    glBindVertexArray(0);

    // The font atlas texture.
    FontAtlas& fa = FontAtlas::Get();
    // The texture handle lives in the shared FontAtlas, so an upload that already exists is
    // reused.
    if (!fa.glTexture()) {
        unsigned char* px;
        int w, h;
        fa.atlas()->GetTexDataAsRGBA32(&px, &w, &h);
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // No mipmaps are uploaded, and the default minifying filter would need them for the
        // texture to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        fa.SetGlTexture(t);
    }
    return true;
}

// The GL context must still be current. Clearing the handles makes a second call harmless and lets
// a later Init upload the font texture again.
void ImGuiGl::Shutdown() {
    FontAtlas& fa = FontAtlas::Get();
    if (fa.glTexture()) {
        GLuint t = fa.glTexture();
        glDeleteTextures(1, &t);
        fa.SetGlTexture(0);
    }
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (program_) glDeleteProgram(program_);
    vao_ = vbo_ = ebo_ = program_ = 0;
}

void ImGuiGl::Render(ImDrawData* dd, int fbW, int fbH) {
    if (!dd || !program_ || fbW <= 0 || fbH <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbW, fbH);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    float L = dd->DisplayPos.x, R = dd->DisplayPos.x + dd->DisplaySize.x;
    float T = dd->DisplayPos.y, B = dd->DisplayPos.y + dd->DisplaySize.y;
    // Column-major orthographic projection with y pointing down. For an 800x600 display at the
    // origin, (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
    const float proj[16] = {2 / (R - L),       0, 0, 0, 0, 2 / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R),
                            (T + B) / (B - T), 0, 1};
    glUniformMatrix4fv(uProj_, 1, GL_FALSE, proj);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Framebuffer pixels per display unit, e.g. 1600 / 800 = 2; clip rectangles need this scale,
    // while vertices get it from the viewport.
    float sx = fbW / dd->DisplaySize.x, sy = fbH / dd->DisplaySize.y;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* cl = dd->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Refilling the same buffer object keeps the attribute pointers set in Init valid.
        glBufferData(GL_ARRAY_BUFFER, cl->VtxBuffer.Size * sizeof(ImDrawVert), cl->VtxBuffer.Data,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, cl->IdxBuffer.Size * sizeof(ImDrawIdx), cl->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (int c = 0; c < cl->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = cl->CmdBuffer[c];
            if (cmd.UserCallback) {
                // The reset value is a marker rather than a real function, so it must not be
                // called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(cl, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - L) * sx, y0 = (cmd.ClipRect.y - T) * sy;
            float x1 = (cmd.ClipRect.z - L) * sx, y1 = (cmd.ClipRect.w - T) * sy;
            // Empty clips draw nothing, and a negative size would make glScissor fail.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures scissor from the bottom: with fbH 600, a clip from y 100 to 150 starts
            // at 450 with height 50.
            glScissor(static_cast<int>(x0), static_cast<int>(fbH - y1), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // Indices are relative to VtxOffset, which GL adds to each one. IdxOffset counts
            // indices, so it is scaled to bytes.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // A scissor left on would also restrict later clears. Culling and depth testing stay off for
    // whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace wh
