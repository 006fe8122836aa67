// Per-scene lists of the enabled Animation and Animator components; the
// animation module steps them once per frame in the animation phase.
#pragma once

#include <vector>

#include "common/animation.h"
#include "common/animator.h"
#include "common/scene.h"
#include "engine/core/scene_runtime.h"

namespace wh {

class AnimWorld : public SceneService {
  public:
    template <typename T>
    static void Add(std::vector<Ref<T>>& list, T* c) {
        for (auto& r : list)
            if (r.get() == c) return;
        list.push_back(Ref<T>(c));
    }
    template <typename T>
    static void Remove(std::vector<Ref<T>>& list, T* c) {
        for (auto& r : list)
            if (r.get() == c) r.reset();  // compacted after the next step
    }
    template <typename T>
    static void Compact(std::vector<Ref<T>>& list) {
        std::erase_if(list, [](const Ref<T>& r) { return !r; });
    }

    std::vector<Ref<Animation>> animations;
    std::vector<Ref<Animator>> animators;
};

}  // namespace wh
