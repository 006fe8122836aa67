// OpenGL helpers (see gl_util.h).
#include "engine/render/gl_util.h"

#include <string>

#include "common/log.h"
#include "engine/render/texture_library.h"

namespace wh {

namespace {
// Turns shader text into linked programs and keeps textures on the GPU under their names.
// MakeProgram sends both bodies through Compile and reports a failure as 0. GlTextures::Find looks
// among the render targets, then in its own cache, and last uploads the image from TextureLibrary,
// so an upload happens on first use. RenderTarget makes or reuses what a camera draws into, and
// ContentVersion tells whether that picture has been redrawn since. The GL calls need a current
// context, those in ReleaseAll included.
GLuint Compile(GLenum type, const char* body, const char* what) {
    // GLSL wants the version directive ahead of all else, so a body must not bring its own. GLSL
    // ES gives fragment shaders no default float precision, hence the second line; desktop GLSL
    // accepts it without effect.
    std::string src = std::string(kGlslVersion) + "\nprecision highp float;\n" + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::Error(std::string("shader ") + what + ": " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint MakeProgram(const char* vb, const char* fb, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vb, what), f = Compile(GL_FRAGMENT_SHADER, fb, what);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        Log::Error(std::string("program ") + what + ": " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GlTextures& GlTextures::Get() {
    static GlTextures t;
    return t;
}

GLuint GlTextures::White() {
    if (!white_) white_ = Find("white");
    return white_;
}

GLuint GlTextures::Find(const std::string& name) {
    auto t = targets_.find(name);
    if (t != targets_.end()) return t->second.color;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const ImageData* img = TextureLibrary::Get().Find(name.empty() ? "white" : name);
    if (!img) {
        // Asking White() for "white" itself would come back here without end, so that name settles
        // for 0. Storing the fallback spares later library lookups, and an unknown name stays
        // white until ReleaseAll unless a render target takes it.
        GLuint w = name == "white" ? 0 : White();
        textures_[name] = w;
        return w;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = img->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_[name] = id;
    return id;
}

GLuint GlTextures::RenderTarget(const std::string& name, int w, int h) {
    Target& t = targets_[name];
    ++t.version;
    // At an unchanged size the old FBO comes back with its old picture and nothing is bound, so
    // the caller binds and clears it.
    if (t.fbo && t.w == w && t.h == h) return t.fbo;
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    t.w = w;
    t.h = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture lacks; without this line it
    // would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture '" + name + "' is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TextureLibrary::Get().SetRenderTexture(name, w, h);
    return t.fbo;
}

uint64_t GlTextures::ContentVersion(GLuint texture) const {
    for (const auto& [n, t] : targets_)
        if (t.color == texture) return t.version;
    return 0;
}

void GlTextures::ReleaseAll() {
    for (auto& [n, id] : textures_)
        if (id && id != white_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
    for (auto& [n, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    textures_.clear();
    targets_.clear();
    white_ = 0;
}

}  // namespace wh
