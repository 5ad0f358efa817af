// Translucent windows: the function that "user32.dll" of the program folder gives by the name
// "SetLayeredWindowAttributes" (user32/), for programs that look it up at run time.
#pragma once

#include "platform/win_types.h"

using COLORREF = DWORD;

constexpr LONG WS_EX_LAYERED = 0x00080000;
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// With LWA_ALPHA, the window of this process is drawn with `alpha` of 255 opacity (on X11 through
// the compositor, which reads the window's opacity property). A colour key is not supported:
// FALSE when it is asked for alone.
namespace qbx::input {
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
}  // namespace qbx::input
// The window's opacity now, of 255.
BYTE WindowAlpha(HWND window);
