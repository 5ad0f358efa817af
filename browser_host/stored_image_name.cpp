/*
 * Turns an image address and its MIME type into one file name by cleaning the address's last
 * segment and filling in what it lacks.
 */
#include "browser_host/stored_image_name.h"

namespace {

QString ExtensionOfType(const QByteArray& mimeType) {
  if (mimeType == "image/gif") return ".gif";
  if (mimeType == "image/png") return ".png";
  if (mimeType == "image/jpeg") return ".jpg";
  if (mimeType == "image/webp") return ".webp";
  if (mimeType == "image/svg+xml") return ".svg";
  if (mimeType == "image/bmp") return ".bmp";
  if (mimeType == "image/x-icon" || mimeType == "image/vnd.microsoft.icon") return ".ico";
  return ".img";
}

}  // namespace

QString StoredImageName(const QUrl& address, const QByteArray& mimeType) {
  QString name = address.fileName(QUrl::FullyDecoded);
  for (QChar& c : name)
    if (c == '/' || c == '\\' || c.unicode() < 0x20) c = '_';
  // Keeping the right-hand end preserves the extension. The cut can leave a leading dot, so the
  // next check comes after it: ".png" becomes "image.png".
  if (name.size() > 120) name = name.right(120);
  if (name.startsWith('.') || name.isEmpty()) name.prepend("image");
  if (!name.contains('.')) name += ExtensionOfType(mimeType);
  return name;
}
