// The clipboard viewer chain over the desktop's clipboard (on X11 the CLIPBOARD selection; the
// mouse selection, PRIMARY, is no clipboard and never reported). The chain is this process's:
// SetClipboardViewer puts a window at its head and sends it WM_DRAWCLIPBOARD at once, before it
// returns; every later change of the clipboard, by any program, is sent as WM_DRAWCLIPBOARD to the
// head, and each viewer passes it on to the next one it was given.
#pragma once

#include "platform/win_types.h"

constexpr UINT WM_CHANGECBCHAIN = 0x030D;
constexpr UINT WM_DRAWCLIPBOARD = 0x0308;

// Returns the window that was the head before (the next viewer of `window`), or null.
HWND SetClipboardViewer(HWND window);
// Takes `remove` out of the chain: when it is the head, `next` becomes the head; then
// WM_CHANGECBCHAIN(remove, next) is sent to the head, so that the viewer before `remove` takes
// `next` as its next viewer.
BOOL ChangeClipboardChain(HWND remove, HWND next);
// The head of the chain, null when no window watches.
HWND GetClipboardViewer();
