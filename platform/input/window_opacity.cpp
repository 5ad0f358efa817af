/*
 * Sets and reads the opacity of the top-level window around a tracked widget, telling both Qt and
 * the desktop connection.
 */
#include "platform/input/window_opacity.h"

#include "platform/input/desktop_screen.h"
#include "platform/input/window_places.h"

#include <QWidget>

BOOL qbx::input::SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
  QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget || (flags & LWA_ALPHA) == 0) return FALSE;
  QWidget* top = widget->window();
  top->setWindowOpacity(alpha / 255.0);
  qbx::input::Desktop().SetOpacity(static_cast<std::uint32_t>(top->winId()), alpha);
  return TRUE;
}

BYTE WindowAlpha(HWND window) {
  const QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget) return 255;
  // Adding 0.5 before the cast rounds to the nearest step: 127.6 becomes 128, where the cast alone
  // gives 127.
  return static_cast<BYTE>(widget->window()->windowOpacity() * 255.0 + 0.5);
}
