// QuestCollect: a collectible of the world (water, straw, mushroom, cows...).
// When the player's animal (tag "Player") touches its trigger volume while its
// QuestType is the current quest, it counts one event for that quest, plays
// SoundPickup at its place and, with isDestroy set, removes its own object at
// the end of the frame. Items of other quests are hidden by the QuestManager
// and a touch leaves them alone.
#pragma once

#include "common/audio.h"
#include "common/object.h"
#include "survival/quest_manager.h"

namespace wh {

class QuestCollect : public Component {
    WH_COMPONENT(QuestCollect, Component)
  public:
    bool isDestroy = false;
    QuestTyper QuestType = QuestTyper::water;
    Ref<AudioClip> SoundPickup;  // played where it is taken; none: silent

    // Removes its own object when both CanDestroy and isDestroy are true.
    void DestroyMeat(bool CanDestroy);
    // The touch of an object with that tag (what OnTriggerEnter runs).
    void Touched(const SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
