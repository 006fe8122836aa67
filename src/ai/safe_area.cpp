// SafeArea: pushes enemies out of its volume and makes them forget their target.
#include "ai/safe_area.h"

#include "ai/ai_character_controller.h"
#include "common/physics.h"

namespace wh {

WH_REGISTER_COMPONENT(SafeArea);
void SafeArea::Describe(ClassBuilder& d) {
    d.Field("UnableTag", &SafeArea::UnableTag);
}

SafeArea::SafeArea() = default;

void SafeArea::PushOut(SceneObject& other) {
    bool unable = false;
    for (const std::string& t : UnableTag) unable = unable || other.CompareTag(t);
    if (!unable) return;
    if (auto* ai = other.GetComponent<AICharacterController>()) ai->ObjectTarget.reset();
    other.SetPosition(other.position() - other.forward() * 0.05f);
}

void SafeArea::OnTriggerStay(Collider& other) {
    PushOut(other.object());
}

}  // namespace wh
