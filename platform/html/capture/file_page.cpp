/*
 * Builds a small HTML page around one file and stores the file's bytes as its resource under the
 * address the markup refers to. The MIME type picks an image, video or audio element, and a link
 * with the type and size follows in every case.
 */
#include "platform/html/capture/file_page.h"

#include <QFileInfo>
#include <QUrl>

namespace qbx::capture {
namespace {

QByteArray Escaped(const QString& text) {
  return QString(text).toHtmlEscaped().toUtf8();
}

// Division rounds down, and each unit starts at 10 of its own: 10239 stays "10239 bytes", 10240
// becomes "10 KB".
QByteArray SizeText(qsizetype bytes) {
  if (bytes < 10 * 1024) return QByteArray::number(bytes) + " bytes";
  if (bytes < 10 * 1024 * 1024) return QByteArray::number(bytes / 1024) + " KB";
  return QByteArray::number(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

QString FileNameFor(const QString& givenName, const QUrl& url) {
  if (!givenName.trimmed().isEmpty()) return givenName.trimmed();
  // A path ending in a slash has no last part, so the host is used instead.
  const QString last = QFileInfo(url.path()).fileName();
  if (!last.isEmpty()) return last;
  return url.host().isEmpty() ? QString("file") : url.host();
}

PageArchive FilePage(const QString& url, const QByteArray& mimeType, const QString& fileName,
                     QByteArray bytes) {
  // The escaped forms are for the markup only; the page's url and title fields take the plain
  // text.
  const QByteArray address = Escaped(url);
  const QByteArray name = Escaped(fileName);
  QByteArray shown;
  if (mimeType.startsWith("image/")) {
    shown = "<img src=\"" + address + "\" alt=\"" + name + "\" style=\"max-width:100%\">";
  } else if (mimeType.startsWith("video/")) {
    shown = "<video controls src=\"" + address + "\" style=\"max-width:100%\"></video>";
  } else if (mimeType.startsWith("audio/")) {
    shown = "<audio controls src=\"" + address + "\"></audio>";
  }
  // The size must be read before bytes is moved into the resource below.
  const QByteArray link = "<p><a href=\"" + address + "\">" + name + "</a> (" +
                          Escaped(QString::fromUtf8(mimeType)) + ", " + SizeText(bytes.size()) +
                          ")</p>";
  PageArchive page;
  page.url = url;
  page.title = fileName;
  page.markup = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + name +
                "</title></head><body>" + shown + link + "</body></html>";
  page.resources.append({url, url, mimeType, std::move(bytes)});
  return page;
}

}  // namespace qbx::capture
