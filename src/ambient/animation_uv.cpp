// AnimationUV (flip-book) and AnimationUV2 (scroller) on a material instance.
#include "ambient/animation_uv.h"

#include <climits>
#include <cmath>

#include "common/clock.h"
#include "common/render.h"

namespace wh {

WH_REGISTER_COMPONENT(AnimationUV);
void AnimationUV::Describe(ClassBuilder& d) {
    using F = AnimationUV;
    d.Field("uvAnimationTileX", &F::uvAnimationTileX, Limits{1, 4096})
        .Field("uvAnimationTileY", &F::uvAnimationTileY, Limits{1, 4096})
        .Field("framesPerSecond", &F::framesPerSecond)
        .Field("loop", &F::loop)
        .Field("play", &F::play)
        .Field("index", &F::index)
        .Field("offsettime", &F::offsettime)
        .Field("Hidewhenstopplaying", &F::Hidewhenstopplaying);
}

void AnimationUV::Start() {
    offsettime = clock().time();
}

void AnimationUV::Update() {
    // Frame number since playback began, truncated towards zero (kept within
    // an int so that absurd rates cannot overflow the conversion).
    const double frames = (clock().time() - offsettime) * framesPerSecond;
    index = std::isfinite(frames) && std::fabs(frames) < INT_MAX ? static_cast<int>(frames)
            : frames < 0                                         ? INT_MIN + 1
                                                                 : INT_MAX;
    // A sheet without cells has no frame to show (code can set what the loader
    // refuses); nothing is drawn or stopped then.
    if (uvAnimationTileX < 1 || uvAnimationTileY < 1) return;
    const long long cells = static_cast<long long>(uvAnimationTileX) * uvAnimationTileY;
    const int n = cells > INT_MAX ? INT_MAX : static_cast<int>(cells);
    if (play) {
        index %= n;
        const Vec2 size{1.0f / uvAnimationTileX, 1.0f / uvAnimationTileY};
        const int column = index % uvAnimationTileX;
        const int row = index / uvAnimationTileX;
        if (MeshRenderer* r = GetComponent<MeshRenderer>()) {
            r->material.mainTextureOffset = {column * size.x, 1 - size.y - row * size.y};
            r->material.mainTextureScale = size;
        }
    }
    // Looks at the wrapped number: a rate that skips the last cell plays on
    // until a frame lands on it.
    if (!loop && index >= n - 1) {
        play = false;
        if (Hidewhenstopplaying) object().SetActive(false);
    }
}

WH_REGISTER_COMPONENT(AnimationUV2);
void AnimationUV2::Describe(ClassBuilder& d) {
    d.Field("speed", &AnimationUV2::speed);
}

void AnimationUV2::Update() {
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) return;
    float& x = r->material.mainTextureOffset.x;
    x += speed * clock().deltaTime();
    if (x > 1) x = 0;
    if (x < 0) x = 1;
}

}  // namespace wh
