// ShowFps and FpsToggle: the frame-rate display and its switch.
#include "overlays/show_fps.h"

#include <algorithm>
#include <cstdio>

#include "common/engine.h"
#include "common/scene.h"

namespace wh {

WH_REGISTER_COMPONENT(ShowFps);
WH_REGISTER_COMPONENT(FpsToggle);

void ShowFps::Describe(ClassBuilder& d) {
    d.Field("gui", &ShowFps::gui)
        .Field("updateInterval", &ShowFps::updateInterval)
        .Field("lastInterval", &ShowFps::lastInterval)
        .Field("frames", &ShowFps::frames);
}

void FpsToggle::Describe(ClassBuilder& d) {
    d.Field("target", &FpsToggle::target).Field("key", &FpsToggle::key).Op("Toggle", &FpsToggle::Toggle);
}

std::string ShowFps::FormatText(float fps) {
    // The floor only guards the division against a rate of 0; the rate itself is printed as given.
    // At 25 the text is "40.0ms 25.00FPS".
    const double ms = 1000.0 / std::max(fps, 0.00001f);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1fms %.2fFPS", ms, static_cast<double>(fps));
    return buf;
}

void ShowFps::Start() {
    frames = 0;
    lastInterval = clock().wallTime();
}

void ShowFps::Update() {
    frames += 1;
    const double now = clock().wallTime();
    // A window closes on the first frame past the interval, so it runs slightly long. Dividing by
    // the time really elapsed corrects for that: 31 frames in 1.033 s give about 30.
    if (now <= lastInterval + updateInterval) return;
    if (!gui) {
        SceneObject* o = scene().CreateObject("FPS Display");
        o->SetPosition({0, 0, 0});
        GuiText* t = o->AddComponent<GuiText>();
        t->pixelOffset = {5, 55};
        gui = t;
    }
    const float fps = static_cast<float>(frames / (now - lastInterval));
    gui->text = FormatText(fps);
    frames = 0;
    lastInterval = now;
}

void ShowFps::OnDisable() {
    // Removes the whole object carrying the text, even one assigned through the scene data. With
    // the reference cleared, the next window to end after re-enabling makes a new display.
    if (GuiText* t = gui.get()) scene().Destroy(t->gameObject());
    gui.reset();
}

void FpsToggle::Toggle() {
    ShowFps* fps = target ? target.get() : GetComponent<ShowFps>();
    if (!fps) return;
    fps->SetEnabled(!fps->enabled());
}

void FpsToggle::Update() {
    // An empty key turns the keyboard switch off; Toggle can still be called as an op.
    if (!key.empty() && engine().input().GetKeyDown(key)) Toggle();
}

}  // namespace wh
