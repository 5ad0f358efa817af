// Shows the prepared tray menu as a Qt pop-up at a screen point; the chosen command goes to a
// function (the drop window's WM_COMMAND).
#pragma once

#include "task_manager/app/tray_menu_model.h"

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

// Builds the pop-up from prepared items; actions carry their command as data.
QMenu* BuildTrayMenu(const std::vector<TrayMenuItem>& items, QWidget* parent);
// Pops the menu up at `at` without a nested event loop (messages keep flowing while it is
// open); `onCommand` receives the chosen command. The menu deletes itself when it closes.
QMenu* ShowTrayMenu(const std::vector<TrayMenuItem>& items, QPoint at, QWidget* parent,
                  const std::function<void(unsigned)>& onCommand);
