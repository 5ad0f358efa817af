// Localized texts on dialog windows.
#pragma once

#include "platform/win_types.h"

namespace BookClient {

// Item 0 is the dialog window itself (its caption), any other number the child control with that
// number (a child whose "controlId" property, or else whose object name, is that number). 0 when
// the window or control is missing or the localized text is empty, so the dialog's own text
// stays; else the text is set and the result is 1.
int SetDialogItemText(HWND dialog, int itemId, const char* key);

}  // namespace BookClient
