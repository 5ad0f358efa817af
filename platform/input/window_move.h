// Moving a window of this process with the pointer while the left button is held, as dragging a
// caption does: the window manager moves it where there is one that offers this; without one the
// window follows the pointer itself until the button is released.
#pragma once

#include "platform/win_types.h"

BOOL BeginWindowMove(HWND window);
