/*
 * Loads the book tree's strip and the password icon from the Qt resources, and cuts the strip into
 * icons after clearing its magenta pixels.
 */
#include "resources/shared_capture/shared_capture_resources.h"

#include <QImage>

namespace shared_capture_resources {

QPixmap BookTreeStrip() { return QPixmap(QStringLiteral(":/shared_capture/bitmap_129.png")); }
QList<QIcon> BookTreeImages() {
  // This format gives each pixel one 32-bit QRgb with alpha, which the scan line cast and the
  // transparent value 0 rely on.
  QImage image = BookTreeStrip().toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
    }
  }
  QList<QIcon> images;
  // The count is fixed, so the list has 13 entries even when the strip failed to load; the icons
  // are then null.
  for (int i = 0; i < kStripImages; ++i) {
    images.append(QIcon(QPixmap::fromImage(
        image.copy(i * kStripImageWidth, 0, kStripImageWidth, kStripImageHeight))));
  }
  return images;
}

QPixmap PasswordIcon() { return QPixmap(QStringLiteral(":/shared_capture/icon_1030.png")); }

}  // namespace shared_capture_resources
