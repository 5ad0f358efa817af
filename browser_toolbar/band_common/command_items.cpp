/*
 * Creates menu items tagged with a command number and finds them again by that number.
 */
#include "browser_toolbar/band_common/command_items.h"

#include "browser_toolbar/band_common/command_texts.h"

QAction* AddCommandItem(QMenu& menu, unsigned command, const char* resourceText) {
  const std::string localized = CommandText(command);
  QAction* action =
      menu.addAction(QString::fromStdString(localized.empty() ? std::string(resourceText) : localized));
  action->setData(command);
  return action;
}

QAction* CommandItem(const QMenu& menu, unsigned command) {
  for (QAction* action : menu.actions()) {
    // Separators carry no data, which reads as 0, so without this test a search for 0 could return
    // one.
    if (!action->isSeparator() && action->data().toUInt() == command) return action;
  }
  return nullptr;
}
