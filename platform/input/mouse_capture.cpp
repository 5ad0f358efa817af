/*
 * Moves Qt's mouse grab between widgets and remembers the holder as a window number, which is
 * looked up again at each use instead of keeping a QWidget pointer.
 */
#include "platform/input/mouse_capture.h"

#include "platform/input/window_places.h"

#include <QWidget>

namespace {

std::uintptr_t captured = 0;

}  // namespace

HWND SetCapture(HWND window) {
  QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  const HWND previous = HandleFromNumber(captured);
  // A window without a tracked widget leaves the present capture untouched.
  if (!widget) return previous;
  if (QWidget* old = qbx::input::TrackedWidget(captured); old && old != widget) old->releaseMouse();
  widget->grabMouse();
  captured = HandleNumber(window);
  return previous;
}

BOOL ReleaseCapture() {
  if (QWidget* widget = qbx::input::TrackedWidget(captured)) widget->releaseMouse();
  captured = 0;
  return TRUE;
}

HWND GetCapture() {
  // A capture ends with its window.
  if (captured != 0 && !qbx::input::TrackedWidget(captured)) captured = 0;
  return HandleFromNumber(captured);
}
