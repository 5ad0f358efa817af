/*
 * Builds resource paths from numbers and loads Taskdock's icons, bitmaps and cursors from them. A
 * number without a resource yields a null image, which the cursor replaces with the arrow. Strips
 * are cut into frames on a masked copy.
 */
#include "resources/taskdock/taskdock_resources.h"

#include <QBitmap>
#include <QImage>
#include <QString>

namespace taskdock_resources {

QIcon Icon(int number) {
  QPixmap pixmap(QStringLiteral(":/taskdock/icon_%1.png").arg(number));
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap Bitmap(int number) {
  return QPixmap(QStringLiteral(":/taskdock/bitmap_%1.png").arg(number));
}

std::vector<QIcon> FramesFromStrip(const QPixmap& strip, int frameWidth, QRgb maskColour) {
  std::vector<QIcon> frames;
  if (strip.isNull() || frameWidth <= 0) return frames;
  // Setting the mask detaches this copy, so the caller's strip stays unchanged.
  QPixmap masked = strip;
  masked.setMask(masked.createMaskFromColor(QColor(maskColour), Qt::MaskInColor));
  // A strip 128 wide with frames of 16 gives eight frames; a partial last frame is left out.
  for (int x = 0; x + frameWidth <= masked.width(); x += frameWidth)
    frames.emplace_back(masked.copy(x, 0, frameWidth, masked.height()));
  return frames;
}

QPixmap CursorImage(int number) {
  return QPixmap(QStringLiteral(":/taskdock/cursor_%1.png").arg(number));
}

QCursor Cursor(int number) {
  const QPixmap image = CursorImage(number);
  if (image.isNull()) return QCursor(Qt::ArrowCursor);
  // The hot spot is the image's centre, (16, 16) for a 32 x 32 cursor.
  return QCursor(image, image.width() / 2, image.height() / 2);
}

}  // namespace taskdock_resources
