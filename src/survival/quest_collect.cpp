// QuestCollect: collectibles that count for the quest of their type.
#include "survival/quest_collect.h"

#include "common/audio.h"
#include "common/physics.h"
#include "common/scene.h"

namespace wh {

// Turns a touch by the player into one quest event, passing the item's type to the QuestManager
// and removing the item if it is set to be destroyed.
WH_REGISTER_COMPONENT(QuestCollect);

void QuestCollect::Describe(ClassBuilder& d) {
    d.Field("isDestroy", &QuestCollect::isDestroy)
        .Field("QuestType", &QuestCollect::QuestType)
        .Field("SoundPickup", &QuestCollect::SoundPickup)
        .Op("DestroyMeat", &QuestCollect::DestroyMeat);
}

void QuestCollect::DestroyMeat(bool CanDestroy) {
    if (CanDestroy && isDestroy) scene().Destroy(gameObject());
}

void QuestCollect::Touched(const SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    // Only an item of the current quest is taken: one of another quest stays
    // for its own quest instead of vanishing uncounted.
    QuestManager* qm = QuestManager::instance.get();
    const int type = static_cast<int>(QuestType);
    if (!qm || !qm->Collectable(type)) return;
    DestroyMeat(true);
    if (SoundPickup) Audio::PlayClipAtPoint(scene(), SoundPickup, position());
    qm->AddQuestCounter(type);
}

void QuestCollect::OnTriggerEnter(Collider& other) {
    Touched(other.object());
}

}  // namespace wh
