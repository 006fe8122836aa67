// The game window and its OpenGL 3.3 core context (SDL2 + libepoxy). One per
// process; the render module opens it when a windowed engine starts. The
// input module reads its events; screenshots read its back buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace wh {

class GlWindow {
  public:
    // The open window, or nullptr (headless).
    static GlWindow* Current();
    // Opens the window (off-screen when there is no display).
    // False, with a logged reason, when it cannot.
    static GlWindow* Open(int width, int height, const std::string& title);
    // The window's icon from a PNG file; a missing or unreadable file keeps
    // the desktop's default icon.
    void SetIcon(const std::string& pngPath);
    static void Close();

    SDL_Window* sdl() const { return window_; }
    // Drawable size in pixels (high-DPI aware).
    int width() const { return width_; }
    int height() const { return height_; }
    void RefreshSize();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Presents the frame; off-screen, waits until it is drawn.
    void Swap();
    bool offscreen() const { return offscreen_; }
    // Reads the back buffer (RGBA, rows top to bottom).
    void ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool offscreen_ = false;
};

// Is there a display to open a visible window on (X11 or Wayland)? Without
// one, windows are off-screen EGL surfaces.
bool HasDisplay();

// Writes RGBA pixels (rows top to bottom) as a PNG file; false, with `why`
// when given, unless every byte reached the file and it closed cleanly.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h,
              std::string* why = nullptr);

}  // namespace wh
