/*
 * Builds a popup menu from a template and finds its entries again by command number. The
 * constructor stores that number as the action's data, and both Item and Enable search by it.
 */
#include "browser_toolbar/panel_band/command_menu.h"

#include "browser_toolbar/band_common/command_texts.h"

CommandMenu::CommandMenu(std::span<const quillbox_express_resources::MenuItemTemplate> items,
                         int number, QWidget* parent)
    : QMenu(parent) {
  setObjectName(QStringLiteral("menu_%1").arg(number));
  for (const auto& item : items) {
    if (item.command == 0) {
      addSeparator();
      continue;
    }
    // The template's own text is the fallback for a command without a localized one.
    const std::string localized = CommandText(item.command);
    QAction* action =
        addAction(QString::fromStdString(localized.empty() ? std::string(item.text) : localized));
    action->setData(item.command);
  }
}

QAction* CommandMenu::Item(unsigned command) const {
  for (QAction* action : actions()) {
    // A separator carries no data, which would read as 0, so it is skipped before the numbers are
    // compared.
    if (!action->isSeparator() && action->data().toUInt() == command) return action;
  }
  return nullptr;
}

void CommandMenu::Enable(unsigned command, bool enabled) {
  if (QAction* action = Item(command)) action->setEnabled(enabled);
}
