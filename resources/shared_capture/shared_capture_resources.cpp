#include "resources/shared_capture/shared_capture_resources.h"

namespace shared_capture_resources {

QPixmap BookTreeStrip() { return QPixmap(QStringLiteral(":/shared_capture/bitmap_129.png")); }
QPixmap PasswordIcon() { return QPixmap(QStringLiteral(":/shared_capture/icon_1030.png")); }

}  // namespace shared_capture_resources
