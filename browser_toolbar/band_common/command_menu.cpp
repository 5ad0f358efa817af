/*
 * Builds a menu from a template table, row by row, and later finds or greys its items by command
 * number.
 */
#include "browser_toolbar/band_common/command_menu.h"

#include "browser_toolbar/band_common/command_items.h"

CommandMenu::CommandMenu(std::span<const quillbox_express_resources::MenuItemTemplate> items,
                         int number, QWidget* parent)
    : QMenu(parent) {
  setObjectName(QStringLiteral("menu_%1").arg(number));
  for (const auto& item : items) {
    // Command 0 marks a separator, and its text is ignored.
    if (item.command == 0) {
      addSeparator();
    } else {
      AddCommandItem(*this, item.command, item.text);
    }
  }
}

QAction* CommandMenu::Item(unsigned command) const { return CommandItem(*this, command); }

void CommandMenu::Enable(unsigned command, bool enabled) {
  // A command missing from this menu is silently passed over.
  if (QAction* action = Item(command)) action->setEnabled(enabled);
}
