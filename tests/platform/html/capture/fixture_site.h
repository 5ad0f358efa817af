// A small web site served from 127.0.0.1 for capture tests: a page with an image (its address with
// a query), a picture whose source is chosen over its img, a style sheet with a background image and an @import of another with one of its own, a style
// element with a background image of its own,
// two frames with their own images (one in a sub-folder, referring upwards), an alert, a confirm
// and a window.open in its script, a lazy image far below the first screen, and further below an
// image that a script loads only when it comes into view; the style sheet also gives the text a
// web font.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>

namespace qbx::capture::test {

struct SiteFile {
  QByteArray contentType;
  QByteArray body;
};

// Answers GET requests for the paths it holds, 404 otherwise; records every path asked for.
class FixtureServer final : public QObject {
 public:
  explicit FixtureServer(QHash<QString, SiteFile> files);
  bool Start();  // on a free port of 127.0.0.1
  void Stop();
  QString Url(const QString& path) const;
  const QList<QString>& Requests() const { return requests_; }

 private:
  void Answer(QTcpSocket* socket);
  QHash<QString, SiteFile> files_;
  QTcpServer server_;
  QList<QString> requests_;
};

// The site described above; "/index.html" is the page.
QHash<QString, SiteFile> FixtureSite();

// A TrueType font (from the system's DejaVu fonts, installed by scripts/setup).
QByteArray FixtureFont();

// A 20x20 PNG of one colour.
QByteArray SolidPng(Qt::GlobalColor colour);

}  // namespace qbx::capture::test
