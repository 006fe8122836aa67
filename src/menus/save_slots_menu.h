// SaveSlotsMenu: the main menu's save slots. The panel lists the three runs
// of the progress store, each with its animal, level, task and days played,
// and offers continue (the run goes on in its animal's game scene), new (an
// empty slot starts at the first-start values and opens the animal choice),
// delete (after a confirmation; a backup keeps what it held), and export and
// import of a saved-game file (see common/save_transfer.h).
//
// The panel's rows are scene objects named in the lists below, index =
// slot - 1; the buttons are bound to the operations with the slot as their
// argument:
//   { "type": "Button", "onClick": [{ "target": "/Menu", "component": "SaveSlotsMenu",
//                                     "op": "Continue", "arg": 2 }] }
#pragma once

#include <string>
#include <vector>

#include "common/object.h"
#include "common/ui.h"
#include "menus/menu_ui.h"

namespace wh {

class SaveSlotsMenu : public Component {
    WH_COMPONENT(SaveSlotsMenu, Component)
  public:
    Ref<MenuUI> Menu;
    Ref<SceneObject> SlotsPanel;
    // Per slot (index = slot - 1): its summary, and the buttons shown for a
    // slot in use (continue, delete, export) or an empty one (new).
    std::vector<Ref<Text>> SlotTitles;  // "SLOT 2", and "SLOT 2 - LAST PLAYED" for the slot in play
    std::vector<Ref<Text>> SlotTexts;
    std::vector<Ref<SceneObject>> ContinueButtons;
    std::vector<Ref<SceneObject>> NewButtons;
    std::vector<Ref<SceneObject>> DeleteButtons;
    std::vector<Ref<SceneObject>> ExportButtons;
    // Where import is done in the game (a browser): an import button per slot.
    std::vector<Ref<SceneObject>> ImportButtons;
    Ref<SceneObject> DeleteDialog;
    Ref<Text> DeleteDialogText;
    // What the last export or import came to, and how to import on a desktop.
    Ref<Text> StatusText;
    // The carousel's names by "CHARACTER", and the tasks by quest index.
    std::vector<std::string> AnimalNames;
    std::vector<std::string> TaskNames;
    // The slot the delete dialog asks about (0: none).
    int deleteSlot = 0;

    void Update() override;

    void Open();
    void Close();
    void Continue(int slot);
    void New(int slot);
    void Delete(int slot);
    void ConfirmDelete();
    void CancelDelete();
    void Export(int slot);
    void Import(int slot);

    // The summary line of a slot as the panel shows it ("Empty" when unused).
    std::string Summary(int slot);

  private:
    void Refresh();
    void Say(const std::string& message);
};

}  // namespace wh
