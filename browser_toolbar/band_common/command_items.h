// Menu items of the bands' commands: each carries its command number as data and shows the
// command's localized text, or the menu resource's text when that is empty.
#pragma once

#include <QAction>
#include <QMenu>

QAction* AddCommandItem(QMenu& menu, unsigned command, const char* resourceText);
// The item of a command; null when the menu has none.
QAction* CommandItem(const QMenu& menu, unsigned command);
