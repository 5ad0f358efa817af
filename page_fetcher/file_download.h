// A file that the browser engine turned the page's load into (a PDF, an attachment, any type it
// does not show as a document): taken into a private temporary folder and read back, so that it
// can be stored as the file it is.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class QWebEngineDownloadRequest;

class FileDownload final : public QObject {
  Q_OBJECT

 public:
  // Accepts the download at once; `finished` follows when it has ended either way.
  explicit FileDownload(QWebEngineDownloadRequest* download, QObject* parent = nullptr);

  bool ok() const { return ok_; }
  const QString& url() const { return url_; }
  const QByteArray& mimeType() const { return mimeType_; }
  const QString& fileName() const { return fileName_; }
  QByteArray takeBytes() { return std::move(bytes_); }
  const QString& error() const { return error_; }

 signals:
  void finished();

 private:
  void OnFinished(QWebEngineDownloadRequest* download);

  QTemporaryDir folder_;
  bool ok_ = false;
  QString url_;
  QByteArray mimeType_;
  QString fileName_;
  QByteArray bytes_;
  QString error_;
};
