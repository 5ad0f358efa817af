/*
 * Plain integer arithmetic that turns the band's client size into the rectangles and points its
 * window paints and hit-tests with.
 */
#include "browser_toolbar/taskbar_band/band_geometry.h"

#include <algorithm>

namespace taskbar_band {

QRect TargetSquare(int clientHeight) {
  // A height of 30 gives far = 28, so the square covers pixels 2 to 27; at 4 or less it is empty.
  const int far = clientHeight - 2;  // outside, as a rectangle's right and bottom edges are
  if (far <= 2) return {};
  return QRect(QPoint(2, 2), QPoint(far - 1, far - 1));
}

bool InTargetSquare(QPoint point, int clientHeight) {
  return TargetSquare(clientHeight).contains(point);
}

QPoint DragCursorImageOrigin(int clientHeight) {
  const int at = (clientHeight - kDragCursorSize) / 2;
  return QPoint(at, at);
}

QRect BackgroundRect(QRect client) {
  return QRect(QPoint(client.left() + 1, client.top() + 1),
               QPoint(client.right() - 1, client.bottom() - 2));
}

QRect ResizedStrip(int oldWidth, int newWidth, int newHeight) {
  // Growing from 100 to 120 repaints x = 99 to 119; shrinking to 80 repaints only column 79.
  const int from = std::min(oldWidth, newWidth) - 1;
  if (newWidth <= from || newHeight <= 0) return {};
  return QRect(from, 0, newWidth - from, newHeight);
}

}  // namespace taskbar_band
