// QuestCollect: a collectible of the world (water, straw, mushroom, cows...).
// When the player's animal (tag "Player") touches its trigger volume it counts
// one event for the quest of its QuestType and, with isDestroy set, removes
// its own object at the end of the frame.
#pragma once

#include "common/object.h"
#include "survival/quest_manager.h"

namespace wh {

class QuestCollect : public Component {
    WH_COMPONENT(QuestCollect, Component)
  public:
    bool isDestroy = false;
    QuestTyper QuestType = QuestTyper::water;

    // Removes its own object when both CanDestroy and isDestroy are true.
    void DestroyMeat(bool CanDestroy);
    // The touch of an object with that tag (what OnTriggerEnter runs).
    void Touched(const SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace wh
