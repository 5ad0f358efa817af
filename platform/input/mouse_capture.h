// Mouse capture: while a window of this process holds it, every mouse event goes to that window,
// wherever on the screen the pointer is (on X11 the pointer is grabbed).
#pragma once

#include "platform/win_types.h"

// Returns the window that held the capture before, null when none did.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
