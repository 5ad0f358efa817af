// The gesture's frame around a window, of this or another program: an outline 6 pixels wide,
// blue, along the inside of the window's rectangle. It is an overlay of its own over the window
// (nothing is drawn into the other program's window), which the pointer goes through. As with
// drawing in the inverting mode, drawing the same frame a second time removes it.
#pragma once

#include "platform/win_types.h"

// Shows the frame over `window` when it is not shown, removes it when it is; FALSE when the
// window's rectangle is not known.
BOOL DrawWindowFrame(HWND window);
BOOL WindowFrameShown(HWND window);
