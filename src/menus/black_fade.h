// BlackFade: the screen fade. A full-screen texture (BG, black) whose opacity
// Alpha glides towards alphaTarget, each frame closing the fraction
// Delay x delta time of the gap; and, while the engine loads the next scene,
// a loading picture (LoadingBG) over everything. Both are drawn at GUI depth
// 1, above the rest of the GUI pass.
//
//   { "type": "BlackFade", "BG": "black", "LoadingBG": "loading" }
//   scene().FindFirst<BlackFade>()->Fade(1, 0);   // black at once, then clear
//
// Nothing fades until Fade is called: before the first frame the target is
// set to the current opacity (unless a fade was already started). A scene load is carried out at the end of
// the frame that asked for it, after that frame is drawn, so the loading picture is on screen while the next
// scene loads.
#pragma once

#include <string>

#include "common/object.h"

namespace wh {

class Engine;

class BlackFade : public Component {
    WH_COMPONENT(BlackFade, Component)
  public:
    BlackFade();

    std::string BG;         // texture name
    std::string LoadingBG;  // texture name
    float Alpha = 0;
    float alphaTarget = 0;
    float Delay = 0.5f;

    void Fade(float start, float end, float delay);
    // The form the doors use: the glide factor 1.
    void Fade(float start, float end);

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The loading picture stays up at least this long (real seconds): the
    // scene that comes next goes on drawing it until then.
    static constexpr double kLoadingSeconds = 1.2;

  private:
    static void LoadingShown(const Engine& engine, const std::string& picture);
    // The picture a load put up that has not yet been shown its full time.
    static const std::string* LoadingStillDue(const Engine& engine);
    bool faded_ = false;  // Fade was called
};

}  // namespace wh
