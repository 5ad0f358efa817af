#include "platform/input/window_opacity.h"

#include "platform/input/window_places.h"

#include <QWidget>

BOOL qbx::input::SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
  QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget || (flags & LWA_ALPHA) == 0) return FALSE;
  widget->window()->setWindowOpacity(alpha / 255.0);
  return TRUE;
}

BYTE WindowAlpha(HWND window) {
  const QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget) return 255;
  return static_cast<BYTE>(widget->window()->windowOpacity() * 255.0 + 0.5);
}
