/*
 * Turns the prepared items into a QMenu whose actions carry their command number, then pops it up
 * and reports the number of the action that was triggered.
 */
#include "task_manager/app/tray_menu.h"

#include <QAction>
#include <QMenu>

QMenu* BuildTrayMenu(const std::vector<TrayMenuItem>& items, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const TrayMenuItem& item : items) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromStdString(item.text));
    action->setData(item.command);
    if (item.checked) {
      // Only ticked items become checkable; the menu is built anew for each showing, so no old
      // tick has to be cleared.
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (item.isDefault) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
      menu->setDefaultAction(action);
    }
  }
  return menu;
}

QMenu* ShowTrayMenu(const std::vector<TrayMenuItem>& items, QPoint at, QWidget* parent,
                    const std::function<void(unsigned)>& onCommand) {
  QMenu* menu = BuildTrayMenu(items, parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // `onCommand` is copied because popup returns while the menu is still open, when the caller's
  // function may be gone. With the menu as context, the connection ends with it.
  QObject::connect(menu, &QMenu::triggered, menu, [onCommand](QAction* action) {
    const unsigned command = action->data().toUInt();
    if (command != 0 && onCommand) onCommand(command);
  });
  menu->popup(at);
  return menu;
}
