/*
 * Loads the toolbar strip, the band's bitmap and the drag cursor from the Qt resources compiled
 * into the program. Images that cannot be loaded come back empty, and the cursor falls back to the
 * arrow.
 */
#include "resources/quillbox_express/quillbox_express_resources.h"

#include <QBitmap>
#include <QPixmap>

namespace quillbox_express_resources {

std::vector<QIcon> ToolbarImages() {
  const QPixmap strip(":/quillbox_express/bitmap_101.png");
  std::vector<QIcon> images;
  if (strip.isNull()) return images;
  // Only whole cells are cut: a width of 208 gives x from 0 to 192, thus 13 images, and a narrower
  // rest is dropped.
  for (int x = 0; x + 16 <= strip.width(); x += 16) {
    QPixmap image = strip.copy(x, 0, 16, 16);
    image.setMask(image.createMaskFromColor(QColor(0xFF, 0x00, 0xFF), Qt::MaskInColor));
    images.emplace_back(image);
  }
  return images;
}

QPixmap Bitmap(int number) {
  if (number != kTaskbarBandBitmap) return {};
  return QPixmap(":/quillbox_express/bitmap_1003.png");
}

QPixmap CursorImage(int number) {
  if (number != kDragCursor) return {};
  return QPixmap(":/quillbox_express/cursor_1006.png");
}

QCursor Cursor(int number) {
  const QPixmap image = CursorImage(number);
  if (image.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(image, kDragCursorHotSpot, kDragCursorHotSpot);
}

}  // namespace quillbox_express_resources
