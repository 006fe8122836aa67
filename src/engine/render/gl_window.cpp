// The SDL window and GL context (see gl_window.h); off-screen through EGL
// where no display runs (tests and screenshots on CI machines).
#include "engine/render/gl_window.h"

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/log.h"
#include "engine/render/gl_api.h"

namespace wh {

namespace {
// Keeps the process's single SDL window and its GL context behind this pointer. Open returns the
// existing window or starts SDL, sets the context attributes and creates window and context in
// that order; Close takes them down again. The stored pixel size is what ReadPixels copies, so
// RefreshSize has to follow a change of window size. ReadPixels and WritePng share one layout, so
// a captured frame can be written without conversion.
GlWindow* g_window = nullptr;
}  // namespace

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

GlWindow* GlWindow::Current() {
    return g_window;
}

GlWindow* GlWindow::Open(int width, int height, const std::string& title) {
    if (g_window) return g_window;
    // Without a display the window is an off-screen EGL surface (SDL's
    // offscreen driver on Mesa's device or surfaceless platform): pictures
    // and pixel tests draw the same frames, and no X server is ever started.
    if (!HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2 is an OpenGL ES 3.0 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        Log::Error(std::string("the window could not open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        Log::Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, ctx);
    // Display pace where the driver supports it; adaptive first.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    g_window = new GlWindow;
    g_window->window_ = w;
    g_window->context_ = ctx;
    g_window->offscreen_ = !HasDisplay();
    g_window->RefreshSize();
    return g_window;
}

void GlWindow::SetIcon(const std::string& pngPath) {
    int w = 0, h = 0, n = 0;
    // Forces four channels whatever the file holds, which the row length w * 4 below depends on.
    unsigned char* px = stbi_load(pngPath.c_str(), &w, &h, &n, 4);
    if (!px) {
        Log::Warn("the window icon could not be read: " + pngPath);
        return;
    }
    // The surface borrows px instead of copying it, so px is freed only after the surface.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(px);
}

// Does nothing without a window. Pointers obtained from Current or Open are dead afterwards, and a
// later Open makes a new window.
void GlWindow::Close() {
    if (!g_window) return;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(g_window->context_));
    SDL_DestroyWindow(g_window->window_);
    delete g_window;
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void GlWindow::RefreshSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // Falls back to the window size when no drawable size is reported.
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(window_, &width_, &height_);
}

void GlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
    // An off-screen swap shows nothing and so never waits for the drawing:
    // the driver would take frame after frame ahead of drawing them, each
    // queued frame holding its buffers (hundreds of MB after some seconds),
    // and a frame would seem done before it was drawn. Finishing it here
    // keeps one frame in flight, as a window's swap does.
    if (offscreen_) glFinish();
}

void GlWindow::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
    // Call this before Swap, since the back buffer's content is undefined after it. Framebuffer 0
    // stays bound on return.
    w = width_;
    h = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL delivers the bottom row first. With h = 3, output row 0 comes from raw row 2 and row 2
    // from raw row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
    // Blending can leave other alpha values in the back buffer, which would make parts of a saved
    // picture transparent.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, std::string* why) {
    auto fail = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return fail("no picture");
    // Encoded in memory, then written and closed with every step checked:
    // stbi_write_png reports success once the file opens, even when the
    // disk takes none of it.
    std::string png;
    auto append = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) || png.empty())
        return fail("the picture could not be encoded");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(std::strerror(errno));
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return fail(std::strerror(written ? errno : writeErrno));
    return true;
}

}  // namespace wh
