// Moving a window of this process with the pointer while the left button is held, as dragging a
// caption does: the window manager moves it where there is one that offers this; without one the
// window follows the pointer itself until the button is released.
#pragma once

#include "platform/input/screen_types.h"

BOOL BeginWindowMove(HWND window);
// The same from the point of the press that starts the move (as a caption's button-down message
// carries it): the pointer may have gone on by the time the press is handled.
BOOL BeginWindowMove(HWND window, POINT pressedAt);
