// Where the taskbar band draws and what its parts are, from its client size alone. Rectangles
// are Qt's (right and bottom are the last pixels inside).
#pragma once

#include <QPoint>
#include <QRect>

namespace taskbar_band {

inline constexpr int kDragCursorSize = 32;

// The target square: from (2, 2) to (H - 2, H - 2), the right and bottom edges outside; empty
// when the band is too low for it.
QRect TargetSquare(int clientHeight);
bool InTargetSquare(QPoint point, int clientHeight);
// Where the drag cursor's image rests while no gesture runs: x = y = (H - 32) / 2, rounded
// toward zero (a band lower than the image cuts it on all sides).
QPoint DragCursorImageOrigin(int clientHeight);
// The border's inside, which the background bitmap is stretched over: the client rectangle less
// 1 pixel at the left, top and right and 2 at the bottom.
QRect BackgroundRect(QRect client);
// After a width change, the strip that is painted again: from min(old, new) - 1 to the new width,
// over the new height (the border's old right edge and what is new).
QRect ResizedStrip(int oldWidth, int newWidth, int newHeight);

}  // namespace taskbar_band
