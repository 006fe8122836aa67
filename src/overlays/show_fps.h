// The frame-rate display. ShowFps counts frames over windows of
// updateInterval seconds of real (unscaled) time, on the wall clock (so a
// replay or the bot in a window, whose frames are all given the same fixed
// time, still shows what the frames really take), and, at the end of each,
// writes "16.7ms 60.00FPS" into a screen text element 5 pixels right of and
// 55 pixels above the bottom-left corner (an object "FPS Display" it makes
// at the end of the first window). Disabling it removes the display.
//
// FpsToggle switches a ShowFps on and off with a key (F3) or a bound button
// (the pause menu's "FPS"); the display starts hidden by leaving the ShowFps
// disabled in the scene data.
#pragma once

#include <string>

#include "common/gui.h"
#include "common/object.h"

namespace wh {

class ShowFps : public Component {
    WH_COMPONENT(ShowFps, Component)
  public:
    Ref<GuiText> gui;
    float updateInterval = 1;
    double lastInterval = 0;
    int frames = 0;

    // The display's text for a frame rate.
    static std::string FormatText(float fps);

    void Start() override;
    void Update() override;
    void OnDisable() override;
};

class FpsToggle : public Component {
    WH_COMPONENT(FpsToggle, Component)
  public:
    Ref<ShowFps> target;  // none: the ShowFps on this object
    std::string key = "F3";

    void Toggle();
    void Update() override;
};

}  // namespace wh
