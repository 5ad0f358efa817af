// Which Qt widget stands for a published window, so that dialogs owned by that window are
// parented to it and its controls are found by number; and the program's main window, which owns
// the message boxes and file dialogs that name no owner. SystemWindow (system_window.h) sets both
// for the windows of the system. A window's place on the screen is published as its widget is
// set (platform/input window_places.h).
#pragma once

#include "platform/win_types.h"

class QWidget;

// Associates (or with nullptr forgets) the widget of a window; the entry ends with the widget.
void SetWindowWidget(HWND window, QWidget* widget);
QWidget* WidgetOfWindow(HWND window);

// The window that owns message boxes and file dialogs asked for without an owner; null when the
// program has none.
void SetMainWindow(HWND window);
HWND MainWindow();
// `owner`, or the main window when it is null.
HWND OwnerOrMainWindow(HWND owner);
