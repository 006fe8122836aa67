// SaveSlotsMenu: see the header.
#include "menus/save_slots_menu.h"

#include <algorithm>

#include "common/engine.h"
#include "common/gui.h"
#include "common/registry.h"
#include "common/save_transfer.h"
#include "common/store.h"
#include "common/ui.h"
#include "survival/progress_keys.h"

namespace wh {

WH_REGISTER_COMPONENT(SaveSlotsMenu);

namespace {

// Summary multiplies the stored season by this to turn season and day into one count of days.
constexpr int kDaysInASeason = 90;

void Show(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->SetActive(shown);
}

template <typename T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// Slots are numbered from 1, which leaves 0 free to mean "no slot" in deleteSlot; the lists of
// texts and buttons are indexed by slot - 1.
bool IsSlot(int slot) {
    return slot >= 1 && slot <= ProgressStore::kSlotCount;
}

}  // namespace

void SaveSlotsMenu::Describe(ClassBuilder& d) {
    d.Field("Menu", &SaveSlotsMenu::Menu)
        .Field("SlotsPanel", &SaveSlotsMenu::SlotsPanel)
        .Field("SlotTitles", &SaveSlotsMenu::SlotTitles)
        .Field("SlotTexts", &SaveSlotsMenu::SlotTexts)
        .Field("ContinueButtons", &SaveSlotsMenu::ContinueButtons)
        .Field("NewButtons", &SaveSlotsMenu::NewButtons)
        .Field("DeleteButtons", &SaveSlotsMenu::DeleteButtons)
        .Field("ExportButtons", &SaveSlotsMenu::ExportButtons)
        .Field("ImportButtons", &SaveSlotsMenu::ImportButtons)
        .Field("DeleteDialog", &SaveSlotsMenu::DeleteDialog)
        .Field("DeleteDialogText", &SaveSlotsMenu::DeleteDialogText)
        .Field("StatusText", &SaveSlotsMenu::StatusText)
        .Field("AnimalNames", &SaveSlotsMenu::AnimalNames)
        .Field("TaskNames", &SaveSlotsMenu::TaskNames)
        .Field("deleteSlot", &SaveSlotsMenu::deleteSlot)
        .Op("Open", &SaveSlotsMenu::Open)
        .Op("Close", &SaveSlotsMenu::Close)
        .Op("Continue", &SaveSlotsMenu::Continue)
        .Op("New", &SaveSlotsMenu::New)
        .Op("Delete", &SaveSlotsMenu::Delete)
        .Op("ConfirmDelete", &SaveSlotsMenu::ConfirmDelete)
        .Op("CancelDelete", &SaveSlotsMenu::CancelDelete)
        .Op("Export", &SaveSlotsMenu::Export)
        .Op("Import", &SaveSlotsMenu::Import);
}

// Builds the two lines of a slot's row. The values are read by slot number, so listing a slot does
// not select it. Season 1 and day 5 give 1 * 90 + 5, shown as "95 days played".
std::string SaveSlotsMenu::Summary(int slot) {
    const ProgressStore* store = ProgressStore::Of(engine());
    if (!store || !store->SlotInUse(slot)) return "Empty";
    const int animal = store->GetSlotInt(slot, keys::kCharacter);
    const std::string* name = At(AnimalNames, animal);
    // A stored level below 1 is shown as level 1.
    const int level = std::max(1, store->GetSlotInt(slot, keys::kCharacterLevel));
    // The calendar counts days within a season and seasons of the year.
    const int days = store->GetSlotInt(slot, keys::kCurrentSeason) * kDaysInASeason +
                     store->GetSlotInt(slot, keys::kCurrentDay);
    std::string task;
    if (store->GetSlotInt(slot, keys::kQuestsCompleted) == 1) {
        task = "Every task done";
    } else {
        // The counter starts at 0 and is an index into TaskNames. Where the list has no entry, the
        // number shown is one higher: a counter of 4 reads "Task 5".
        const int quest = store->GetSlotInt(slot, keys::kQuestNumberCounter);
        const std::string* t = At(TaskNames, quest);
        task = t ? "Task: " + *t : "Task " + std::to_string(quest + 1);
    }
    return (name ? *name : "Animal " + std::to_string(animal + 1)) + ", level " + std::to_string(level) +
           ", " + std::to_string(days) + (days == 1 ? " day" : " days") + " played\n" + task;
}

namespace {

// Sets a slot's text, each line cut at a word (with "...") where it is wider
// than its box: a phone's row leaves the words less room beside the buttons
// than a desktop's.
void SetFitted(Text& t, const std::string& text) {
    const RectTransform* rt = t.GetComponent<RectTransform>();
    const float width = rt ? rt->rect().width : 0;
    // Without a usable width (no RectTransform, or a width that is zero or not a number) nothing
    // can be measured, so the text is set whole.
    if (!(width > 0)) {
        t.text = text;
        return;
    }
    GuiStyle style;
    style.fontSize = t.fontSize;
    style.bold = t.bold;
    std::string out;
    size_t start = 0;
    // The test is <= so that an empty text, or an empty line after a final newline, still gets its
    // pass. The last line sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (Gui::CalcSize(line, style).x > width) {
            // Drop words from the end until the line and its "..." fit.
            while (!line.empty() && Gui::CalcSize(line + "...", style).x > width) {
                // Each pass cuts at the last space, so "Task: Find water" becomes "Task: Find" and
                // then "Task:". A line with no space left becomes empty, which ends the loop and
                // leaves just the dots.
                const size_t space = line.find_last_of(' ');
                line.resize(space == std::string::npos ? 0 : space);
            }
            line += "...";
        }
        // The newline is left out only before the first line. Testing out alone would not do:
        // after an empty first line out is still empty, yet the second line needs its newline.
        out += (out.empty() && start == 0 ? "" : "\n") + line;
        start = end + 1;
    }
    t.text = out;
}

}  // namespace

// Rebuilds every row from the store, so it must run after anything that changes a slot. Without a
// store all rows read as empty, and lists shorter than the slot count are accepted.
void SaveSlotsMenu::Refresh() {
    ProgressStore* store = ProgressStore::Of(engine());
    for (int slot = 1; slot <= ProgressStore::kSlotCount; ++slot) {
        const int i = slot - 1;
        const bool used = store && store->SlotInUse(slot);
        if (const Ref<Text>* t = At(SlotTitles, i))
            if (Text* title = t->get())
                SetFitted(*title, "SLOT " + std::to_string(slot) +
                                      (used && store->slot() == slot ? "  -  LAST PLAYED" : ""));
        if (const Ref<Text>* t = At(SlotTexts, i))
            if (Text* text = t->get()) SetFitted(*text, Summary(slot));
        // A used slot offers Continue, Delete and Export, an empty one New. Import does not depend
        // on the slot, only on whether a file can be picked.
        if (const auto* b = At(ContinueButtons, i)) Show(*b, used);
        if (const auto* b = At(NewButtons, i)) Show(*b, !used);
        if (const auto* b = At(DeleteButtons, i)) Show(*b, used);
        if (const auto* b = At(ExportButtons, i)) Show(*b, used);
        if (const auto* b = At(ImportButtons, i)) Show(*b, SaveTransfer::CanPickFile());
    }
}

void SaveSlotsMenu::Say(const std::string& message) {
    if (Text* t = StatusText.get()) t->text = message;
}

// An import from the browser's picker ends some frames after the press.
void SaveSlotsMenu::Update() {
    // An empty outcome means there is nothing to report this frame. Otherwise the rows are
    // rebuilt, since the import may have changed a slot.
    if (std::string outcome = SaveTransfer::TakeImportOutcome(); !outcome.empty()) {
        Say(outcome);
        Refresh();
    }
}

// The rows and the status line are filled before the panel is shown, so it never appears with old
// contents. Where files can be picked, the empty message clears what an earlier visit left.
void SaveSlotsMenu::Open() {
    Refresh();
    if (SaveTransfer::CanPickFile())
        Say("");
    else
        Say("Exports go to " + SaveTransfer::ExportFolder(engine()) +
            "\nTo import a saved game: wildhood --import-save FILE SLOT");
    if (MenuUI* menu = Menu.get()) Show(menu->MainPanel, false);
    Show(SlotsPanel, true);
}

void SaveSlotsMenu::Close() {
    Show(SlotsPanel, false);
    Show(DeleteDialog, false);
    // Forgets a deletion that was asked for but not confirmed, along with its dialog.
    deleteSlot = 0;
    if (MenuUI* menu = Menu.get()) Show(menu->MainPanel, true);
}

void SaveSlotsMenu::Continue(int slot) {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store || !IsSlot(slot) || !store->SlotInUse(slot)) return;
    // The slot must be selected first: GetInt below and MenuUI::Play take no slot number and read
    // the selected one.
    store->SelectSlot(slot);
    MenuUI* menu = Menu.get();
    if (!menu) return;
    // A run of an animal this menu does not have (a file from a later
    // version) has no game scene here: its animal is chosen again instead.
    const int animal = store->GetInt(keys::kCharacter);
    // With five animals, a stored 7 puts the carousel at 0 and goes on through MainPlayButton,
    // since Play would ask for scene 9.
    if (animal < 0 || animal >= static_cast<int>(menu->MenuCharacters.size())) {
        Show(SlotsPanel, false);
        menu->characterindex = 0;
        menu->MainPlayButton();
        return;
    }
    menu->Play();
}

void SaveSlotsMenu::New(int slot) {
    ProgressStore* store = ProgressStore::Of(engine());
    // A slot in use is refused, so a new run cannot overwrite an old one; it has to be deleted
    // first.
    if (!store || !IsSlot(slot) || store->SlotInUse(slot)) return;
    // Selected before the first values are written, because WriteFirstStartValues is given only
    // the store and no slot number.
    store->SelectSlot(slot);
    // The new run is there from now on: it shows in the list, and its first
    // game scene finds its first start done.
    WriteFirstStartValues(*store);
    store->Commit();
    Show(SlotsPanel, false);
    if (MenuUI* menu = Menu.get()) {
        // MenuUI::Start took its index from whichever slot was selected then, so the carousel is
        // set to the new run's animal by hand.
        menu->characterindex = store->GetInt(keys::kCharacter);
        menu->MainPlayButton();
    }
}

// Only asks. The slot is remembered in deleteSlot because ConfirmDelete takes no argument, and the
// dialog repeats the row's summary so the player sees which run is meant.
void SaveSlotsMenu::Delete(int slot) {
    ProgressStore* store = ProgressStore::Of(engine());
    if (!store || !IsSlot(slot) || !store->SlotInUse(slot)) return;
    deleteSlot = slot;
    if (Text* t = DeleteDialogText.get()) t->text = "Slot " + std::to_string(slot) + ": " + Summary(slot);
    Show(DeleteDialog, true);
}

void SaveSlotsMenu::ConfirmDelete() {
    ProgressStore* store = ProgressStore::Of(engine());
    const int slot = deleteSlot;
    // Cleared before anything else is done, so a second confirmation finds 0, fails IsSlot and
    // deletes nothing.
    deleteSlot = 0;
    Show(DeleteDialog, false);
    if (!store || !IsSlot(slot)) return;
    // Both answers of ClearSlot count as deleted for the player; false only changes the message to
    // say that the disk is still behind. The rows are rebuilt either way.
    Say(store->ClearSlot(slot)
            ? "Slot " + std::to_string(slot) + " is deleted."
            : "Slot " + std::to_string(slot) +
                  " is deleted here, but the disk did not take it yet; it is saved when it can be.");
    Refresh();
}

void SaveSlotsMenu::CancelDelete() {
    deleteSlot = 0;
    Show(DeleteDialog, false);
}

void SaveSlotsMenu::Export(int slot) {
    std::string message;
    // The result is told through message alone, which goes to the status line as it is.
    SaveTransfer::Export(engine(), slot, &message);
    Say(message);
}

void SaveSlotsMenu::Import(int slot) {
    if (!IsSlot(slot) || !SaveTransfer::CanPickFile()) return;
    // Set before the picker opens, so that the outcome, which Update collects later, replaces this
    // prompt and not the other way round.
    Say("Choose a saved-game file for slot " + std::to_string(slot) + "...");
    SaveTransfer::PickFileToImport(engine(), slot);
}

}  // namespace wh
