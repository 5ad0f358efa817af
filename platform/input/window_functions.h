// Windows of every program of the user as the desktop shows them: focus, the foreground window,
// the window under a point, the pointer, parents and rectangles. They are answered from what each
// process publishes about its windows (window_layout.h) and, on X11, from the server's stacking
// order and focus; a window of another program that is not one of ours counts as no window.
#pragma once

#include "platform/input/screen_types.h"

// The window with the keyboard focus in this thread's input: this process's own while it is the
// active program, or, after AttachThreadInput to the foreground window's thread, that program's.
HWND GetFocus();
HWND GetForegroundWindow();
// The deepest visible window at the point on the screen, null when none of ours is on top there.
HWND WindowFromPoint(POINT point);
BOOL GetCursorPos(POINT* point);
// The window's parent, null for a top-level window.
HWND GetParent(HWND window);
// The desktop window, above every top-level window; never a published window.
HWND GetDesktopWindow();
// The window's rectangle on the screen.
BOOL GetWindowRect(HWND window, RECT* rect);
// Each program has one user-interface thread, so a thread id is its process id, as
// GetWindowThreadProcessId answers for a window.
DWORD GetCurrentThreadId();
// Joins this thread's input with another thread's (either argument may be this thread): until it
// is detached, GetFocus answers for the other thread's input.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);
