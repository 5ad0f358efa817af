// "user32.dll": the window functions that programs look up by name at run time rather than link.
#include "platform/input/window_opacity.h"

extern "C" __attribute__((visibility("default"))) BOOL SetLayeredWindowAttributes(
    HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  return qbx::input::SetLayeredWindowAttributes(window, key, alpha, flags);
}
