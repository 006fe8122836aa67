// LabelSpawner: floating labels made at moments of play.
#include "overlays/label_spawner.h"

#include "common/physics.h"
#include "common/scene.h"

namespace wh {

// Copies a label template into the scene when the component is enabled or a tagged object enters
// the trigger; both paths end in Spawn, which keeps no hold on the copy.
WH_REGISTER_COMPONENT(LabelSpawner);

void LabelSpawner::Describe(ClassBuilder& d) {
    d.Field("Label", &LabelSpawner::Label)
        .Field("At", &LabelSpawner::At)
        .Field("Offset", &LabelSpawner::Offset)
        .Field("SpawnOnEnable", &LabelSpawner::SpawnOnEnable)
        .Field("TouchTag", &LabelSpawner::TouchTag);
}

SceneObject* LabelSpawner::Spawn() {
    if (!Label) return nullptr;
    // Offset is added in world axes, so it does not turn with the object.
    const Vec3 at = (At ? At->position() : object().position()) + Offset;
    return scene().Instantiate(Label.get(), at, Quat::Identity());
}

void LabelSpawner::OnEnable() {
    if (SpawnOnEnable) Spawn();
}

// An empty TouchTag switches spawning by touch off.
void LabelSpawner::Touched(const SceneObject& other) {
    if (!TouchTag.empty() && other.CompareTag(TouchTag)) Spawn();
}

void LabelSpawner::OnTriggerEnter(Collider& other) {
    Touched(other.object());
}

}  // namespace wh
