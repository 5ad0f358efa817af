/*
 * Builds the Save menu from a fixed table and sets its items' states from a SaveMenuState. Items
 * are looked up by command number, so the order of the table matters only for display.
 */
#include "browser_toolbar/toolbar_band/save_menu.h"

#include "browser_toolbar/band_common/command_items.h"

namespace {

struct MenuItemTemplate {
  unsigned command;  // 0: a separator
  const char* text;
  bool checkable;
};

constexpr MenuItemTemplate kMenu1028[] = {
    {kCommandSavePage, "Save current page...", false},
    {kCommandSaveSelection, "Save the selection...", false},
    {0, nullptr, false},
    {kCommandMoreSaveItems, "More save items...", false},
    {0, nullptr, false},
    {kCommandHandTool, "Hand tool", true},
    {0, nullptr, false},
    {kCommandBlockFlash, "Block flash", true},
    {kCommandBlockGif, "Block GIF", true},
    {0, nullptr, false},
    {kCommandLaunchQuillbox, "Launch Quillbox", false},
};

}  // namespace

SaveMenu::SaveMenu(QWidget* parent) : QMenu(parent) {
  setObjectName("menu_1028");
  for (const MenuItemTemplate& item : kMenu1028) {
    // Separators have a null text and no command, so they must be dealt with before the item code
    // below.
    if (item.command == 0) {
      addSeparator();
      continue;
    }
    AddCommandItem(*this, item.command, item.text)->setCheckable(item.checkable);
  }
}

QAction* SaveMenu::Item(unsigned command) const { return CommandItem(*this, command); }

// The menu is reused between drop-downs, so each item is set again here. Qt flips the mark of a
// checkable item when it is chosen; the next call puts back the band's own flag.
void SaveMenu::Prepare(const SaveMenuState& state) {
  Item(kCommandSavePage)->setEnabled(true);
  Item(kCommandSaveSelection)->setEnabled(state.mainApplication && state.selection);
  Item(kCommandMoreSaveItems)->setEnabled(state.mainApplication);
  Item(kCommandLaunchQuillbox)->setEnabled(state.mainApplication);
  Item(kCommandHandTool)->setChecked(state.handTool);
  Item(kCommandBlockFlash)->setChecked(state.blockFlash);
  Item(kCommandBlockGif)->setChecked(state.blockGif);
}
