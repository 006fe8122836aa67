// QuestCollect: collectibles that count for the quest of their type.
#include "survival/quest_collect.h"

#include "common/physics.h"
#include "common/scene.h"

namespace wh {

// Turns a touch by the player into one quest event, passing the item's type to the QuestManager
// and removing the item if it is set to be destroyed.
WH_REGISTER_COMPONENT(QuestCollect);

void QuestCollect::Describe(ClassBuilder& d) {
    d.Field("isDestroy", &QuestCollect::isDestroy)
        .Field("QuestType", &QuestCollect::QuestType)
        .Op("DestroyMeat", &QuestCollect::DestroyMeat);
}

void QuestCollect::DestroyMeat(bool CanDestroy) {
    if (CanDestroy && isDestroy) scene().Destroy(gameObject());
}

void QuestCollect::Touched(const SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    DestroyMeat(true);
    // QuestType is still readable here because removal waits for the frame's end. Its integer
    // value must equal the current quest's index, or AddQuestCounter ignores the event.
    if (QuestManager* qm = QuestManager::instance.get()) qm->AddQuestCounter(static_cast<int>(QuestType));
}

void QuestCollect::OnTriggerEnter(Collider& other) {
    Touched(other.object());
}

}  // namespace wh
