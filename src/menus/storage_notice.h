// StorageNotice: the pause menu's word, in a browser that may clear the
// site's storage (it did not promise to keep it), that the saved games could
// be lost after days without a visit, with a button that exports the slot in
// play as a download. It sits on the pause window, so it shows while the
// window does, and only in the first pause of a visit: it informs, it does
// not nag.
//   "PauseWindow": { "components": [{ "type": "StorageNotice" }] }
#pragma once

#include <string>

#include "common/object.h"

namespace wh {

class StorageNotice : public Component {
    WH_COMPONENT(StorageNotice, Component)
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

    // True while the notice is on screen (in the state dump, for the web
    // test).
    bool showing = false;

  private:
    std::string said_;  // what the export came to
};

}  // namespace wh
