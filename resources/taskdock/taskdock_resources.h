// Taskdock's icons, bitmaps and cursor by their resource numbers.
#pragma once

#include "resources/taskdock/resource_numbers.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <vector>

namespace taskdock_resources {

QIcon Icon(int number);        // a null icon for an unknown number
QPixmap Bitmap(int number);    // a null pixmap for an unknown number
// Cuts a strip into frames `frameWidth` wide, with `maskColour` turned transparent.
std::vector<QIcon> FramesFromStrip(const QPixmap& strip, int frameWidth, QRgb maskColour);
QPixmap CursorImage(int number);
QCursor Cursor(int number);    // the cursor with its hot spot; the arrow for an unknown number

}  // namespace taskdock_resources
