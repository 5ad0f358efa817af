// Which Qt widget stands for a published window, so that dialogs owned by that window are
// parented to it (centred on it, modal for it), and its place on the screen is published
// (platform/input window_places.h).
#pragma once

#include "platform/win_types.h"

class QWidget;

// Associates (or with nullptr forgets) the widget of a window; the entry ends with the widget.
void SetWindowWidget(HWND window, QWidget* widget);
QWidget* WidgetOfWindow(HWND window);
