// Small setters for the HUD references of the survival components: each one
// does nothing when the reference is empty or stale, so a scene that leaves a
// panel or label out simply goes without it.
//
//   SetShown(QuestWindow, true);          // a panel object
//   SetShown(EnergyPlus, false);          // a label's own object
//   SetText(QuestNumber, "Quest:  1");
#pragma once

#include <string>

#include "common/object.h"
#include "common/ui.h"

namespace wh {

inline void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->SetActive(shown);
}

inline void SetShown(const Ref<Text>& t, bool shown) {
    if (Text* p = t.get()) p->gameObject()->SetActive(shown);
}

inline void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* p = t.get()) p->text = s;
}

}  // namespace wh
