// Small OpenGL helpers shared by the 3D renderer and the 2D (UI/GUI) pass:
// shader programs and the named-texture cache on the GPU.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/render/gl_api.h"

namespace wh {

// The version line of every shader we compile, and of the GUI backend's: GLSL
// 3.30 core for the GL 3.3 core context (the bodies stay GLES 3.0 compatible),
// GLSL ES 3.00 for the browser's WebGL 2.
#ifdef __EMSCRIPTEN__
inline constexpr const char kGlslVersion[] = "#version 300 es";
#else
inline constexpr const char kGlslVersion[] = "#version 330 core";
#endif

// Compiles and links a program from GLSL bodies; kGlslVersion is put in front.
// 0 on failure.
GLuint MakeProgram(const char* vertexBody, const char* fragmentBody, const char* what);

// GPU textures by name: render textures first, then the CPU library.
class GlTextures {
  public:
    static GlTextures& Get();
    // The texture of that name (the white texture when unknown).
    GLuint Find(const std::string& name);
    GLuint White();
    // A render texture of a camera, to draw into now: (re)made at that size;
    // returns the FBO. Each call counts as a new content of the texture.
    GLuint RenderTarget(const std::string& name, int w, int h);
    // How many times a render texture's content changed (a camera drew into
    // it); 0 for any other texture, whose content never changes.
    uint64_t ContentVersion(GLuint texture) const;
    void ReleaseAll();

  private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        uint64_t version = 0;
    };
    std::map<std::string, GLuint> textures_;
    std::map<std::string, Target> targets_;
    GLuint white_ = 0;
};

}  // namespace wh
