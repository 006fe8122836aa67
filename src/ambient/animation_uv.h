// Texture animation on an object's own material instance (its MeshRenderer's
// main texture offset and scale; other objects sharing the look are not
// touched).
//
// AnimationUV plays a sprite sheet of uvAnimationTileX x uvAnimationTileY
// cells as a flip-book: frame 0 is the top-left cell, frames run left to right
// and then downwards, at framesPerSecond from the moment it started. Without
// `loop` it stops on the last cell (and hides its object with
// Hidewhenstopplaying), keeping that frame on show.
//
// AnimationUV2 scrolls the texture sideways by `speed` texture widths per
// second, wrapping the offset within 0..1 (running water).
//
//   { "type": "AnimationUV", "uvAnimationTileX": 4, "uvAnimationTileY": 2,
//     "framesPerSecond": 12, "loop": true }
//   { "type": "AnimationUV2", "speed": 0.05 }
#pragma once

#include "common/object.h"
#include "common/registry.h"

namespace wh {

class AnimationUV : public Component {
    WH_COMPONENT(AnimationUV, Component)
  public:
    int uvAnimationTileX = 24;  // columns of the sheet
    int uvAnimationTileY = 1;   // rows of the sheet
    float framesPerSecond = 10;
    bool loop = false;
    bool play = true;
    int index = 0;          // current frame number
    double offsettime = 0;  // time since start at which playback began
    bool Hidewhenstopplaying = false;

    void Start() override;
    void Update() override;
};

class AnimationUV2 : public Component {
    WH_COMPONENT(AnimationUV2, Component)
  public:
    float speed = 0.5f;  // texture widths per second, sideways

    void Update() override;
};

}  // namespace wh
