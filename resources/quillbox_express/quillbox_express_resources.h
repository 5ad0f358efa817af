// The toolbar library's art by resource number: bitmap 101, a strip of 13 images of 16 x 16 with
// magenta as the transparent colour; bitmap 1003 and cursor 1006 of the taskbar band.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <vector>

namespace quillbox_express_resources {

inline constexpr int kToolbarBitmap = 101;
inline constexpr int kSaveButtonImage = 9;
inline constexpr int kTaskbarBandBitmap = 1003;  // 1 x 22, stretched over the band
inline constexpr int kDragCursor = 1006;         // 32 x 32, hot spot (15, 15)
inline constexpr int kDragCursorHotSpot = 15;

// The 13 images of bitmap 101, magenta made transparent.
std::vector<QIcon> ToolbarImages();
// Bitmap 1003; a null pixmap for any other number.
QPixmap Bitmap(int number);
// The image of cursor 1006, and the cursor with its hot spot; a null image and the arrow for any
// other number.
QPixmap CursorImage(int number);
QCursor Cursor(int number);

}  // namespace quillbox_express_resources
