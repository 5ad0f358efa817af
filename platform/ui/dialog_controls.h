// The controls of a dialog by their numbers. A control's number is its "controlId" property, or
// else its object name when that is the number (as dialogs built from numbered templates name
// them).
#pragma once

#include "platform/win_types.h"

class QWidget;

// Gives `control` its number.
void SetControlId(QWidget* control, int controlId);
// The child of `dialog` with that number; null when there is none.
QWidget* FindControl(QWidget* dialog, int controlId);
// The control `controlId` of the published window `dialog` (its widget, window_widget.h); null
// when the window has no widget or no such control.
QWidget* GetDlgItem(HWND dialog, int controlId);
// Sets a control's text: a button's or label's text, a group box's title, an edit's content, else
// the widget's title. FALSE when there is no such control.
BOOL SetDlgItemText(HWND dialog, int controlId, const char* text);
