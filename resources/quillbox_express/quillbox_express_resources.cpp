#include "resources/quillbox_express/quillbox_express_resources.h"

#include <QBitmap>
#include <QPixmap>

namespace quillbox_express_resources {

std::vector<QIcon> ToolbarImages() {
  const QPixmap strip(":/quillbox_express/bitmap_101.png");
  std::vector<QIcon> images;
  if (strip.isNull()) return images;
  for (int x = 0; x + 16 <= strip.width(); x += 16) {
    QPixmap image = strip.copy(x, 0, 16, 16);
    image.setMask(image.createMaskFromColor(QColor(0xFF, 0x00, 0xFF), Qt::MaskInColor));
    images.emplace_back(image);
  }
  return images;
}

}  // namespace quillbox_express_resources
