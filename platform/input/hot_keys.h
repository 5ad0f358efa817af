// System-wide hot keys: RegisterHotKey binds a key combination to a window and an id; pressing it
// anywhere on the desktop posts WM_HOTKEY (wParam = the id, lParam = the modifiers in the low word
// and the key code in the high word) to that window. A combination is held by one registration
// at a time: one held by this process or by another program makes RegisterHotKey fail, and
// GetLastError says which (ERROR_HOTKEY_ALREADY_REGISTERED for a combination already taken).
#pragma once

#include "platform/win_types.h"

constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;

constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// Ends the registration of (window, id) made by this process. An id that holds no registration
// (never registered, or its registration failed) fails and releases nothing.
BOOL UnregisterHotKey(HWND window, int id);
