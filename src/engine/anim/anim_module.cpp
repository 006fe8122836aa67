// The animation phase: steps every enabled Animation, then every Animator
// (which calls OnAnimatorMove), with the frame's scaled delta time.
#include "common/engine.h"
#include "engine/anim/anim_world.h"
#include "engine/core/engine_module.h"

namespace wh {

class AnimModule : public EngineModule {
  public:
    void Animate(Scene& scene, float dt) override {
        AnimWorld* w = SceneRuntime::FindService<AnimWorld>(scene);
        if (!w) return;
        // Callbacks (clip events, OnAnimatorMove) may enable or disable
        // components: the lists only grow or get holes while we walk them.
        for (size_t i = 0; i < w->animations.size(); ++i) {
            Animation* a = w->animations[i].get();
            if (a && a->isActiveAndEnabled()) a->Step(dt);
        }
        for (size_t i = 0; i < w->animators.size(); ++i) {
            Animator* a = w->animators[i].get();
            if (a && a->isActiveAndEnabled()) a->Step(dt);
        }
        AnimWorld::Compact(w->animations);
        AnimWorld::Compact(w->animators);
    }
};

WH_ENGINE_MODULE(AnimModule, 300);

}  // namespace wh
