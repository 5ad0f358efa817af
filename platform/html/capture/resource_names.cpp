/*
 * Builds a file name from an address and a MIME type in steps: last path part, replacement of
 * unsafe characters, split at the last dot, extension by type, cut to length, and a counter when
 * the name is taken. The names given out are remembered in the ResourceNamer, so one instance must
 * serve all files of one folder.
 */
#include "platform/html/capture/resource_names.h"

#include <QUrl>

namespace qbx::capture {
namespace {

constexpr int kMaxStemLength = 60;

QString ExtensionFor(const QByteArray& mimeType) {
  // Types are compared exactly: lower case, without parameters. "text/css; charset=utf-8" finds
  // nothing, and the address's own extension then stays.
  static const QList<std::pair<QByteArray, QString>> table = {
      {"image/png", "png"},        {"image/jpeg", "jpg"},       {"image/gif", "gif"},
      {"image/webp", "webp"},      {"image/svg+xml", "svg"},    {"image/x-icon", "ico"},
      {"image/vnd.microsoft.icon", "ico"}, {"image/bmp", "bmp"}, {"image/avif", "avif"},
      {"text/css", "css"},         {"text/html", "html"},       {"application/xhtml+xml", "xhtml"},
      {"text/javascript", "js"},   {"application/javascript", "js"},
      {"font/woff", "woff"},       {"font/woff2", "woff2"},     {"application/font-woff", "woff"},
      {"font/ttf", "ttf"},         {"font/otf", "otf"},         {"text/plain", "txt"},
  };
  for (const auto& [type, extension] : table)
    if (type == mimeType) return extension;
  return {};
}

QString SafeText(const QString& text) {
  QString out;
  for (QChar c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    out += safe ? c : QChar('_');
  }
  while (out.startsWith('.')) out.remove(0, 1);  // no hidden files, no "." or ".."
  return out;
}

}  // namespace

// Not a lookup: a second call with the same address gives a second name, so the caller must keep
// the first.
QString ResourceNamer::NameFor(const QString& address, const QByteArray& mimeType) {
  QString last;
  if (!address.startsWith("cid:", Qt::CaseInsensitive)) {
    // The path leaves out the query, and decoding turns "%20" into a blank, which SafeText makes
    // "_".
    const QString path = QUrl(address).path(QUrl::FullyDecoded);
    last = path.section('/', -1);
  }
  QString name = SafeText(last);
  QString stem = name;
  QString extension;
  const qsizetype dot = name.lastIndexOf('.');
  if (dot > 0) {
    stem = name.left(dot);
    extension = name.mid(dot + 1);
  }
  // The file must carry the extension of its type, since a page read from file:// is typed by
  // extension (a style sheet named "style.php" would be refused). A wrong one becomes part of the
  // stem.
  const QString typeExtension = ExtensionFor(mimeType);
  const QString lower = extension.toLower();
  const bool matches = lower == typeExtension || (lower == "jpeg" && typeExtension == "jpg") ||
                       (lower == "htm" && typeExtension == "html");
  // "style.php" of type text/css becomes "style_php.css", while "photo.jpeg" of type image/jpeg
  // keeps its spelling.
  if (!typeExtension.isEmpty() && !matches) {
    if (!extension.isEmpty()) stem += "_" + extension;
    extension = typeExtension;
  }
  if (stem.isEmpty()) stem = mimeType == "text/html" ? "frame" : "resource";
  stem = stem.left(kMaxStemLength);
  const QString suffix = extension.isEmpty() ? QString() : "." + extension.left(10);
  QString candidate = stem + suffix;
  // Compared in lower case, for file systems that ignore case: after "a.png", "A.png" becomes
  // "A-2.png". The counter comes after the cut to 60 characters, so it is never cut off.
  for (int n = 2; taken_.contains(candidate.toLower()); ++n)
    candidate = stem + "-" + QString::number(n) + suffix;
  taken_.insert(candidate.toLower());
  return candidate;
}

}  // namespace qbx::capture
