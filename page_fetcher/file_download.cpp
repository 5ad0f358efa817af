/*
 * Takes over one engine download: the constructor notes its address, type and name and accepts it
 * into a temporary folder, and OnFinished reads the bytes into memory. Success and failure both
 * end in the finished signal, with ok_ or error_ already set.
 */
#include "page_fetcher/file_download.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWebEngineDownloadRequest>

FileDownload::FileDownload(QWebEngineDownloadRequest* download, QObject* parent)
    : QObject(parent), folder_(QDir::tempPath() + "/qbx-download-XXXXXX") {
  url_ = download->url().toString(QUrl::FullyEncoded);
  // Parameters are dropped: "Text/HTML; charset=utf-8" becomes "text/html".
  mimeType_ = download->mimeType().section(';', 0, 0).trimmed().toLower().toUtf8();
  if (mimeType_.isEmpty()) mimeType_ = "application/octet-stream";
  fileName_ = download->suggestedFileName();
  if (!folder_.isValid()) {
    download->cancel();
    error_ = "cannot create a temporary folder for the file: " + folder_.errorString();
    // Emitted from the event loop, because nobody can be connected while the constructor still
    // runs.
    QTimer::singleShot(0, this, &FileDownload::finished);
    return;
  }
  // One fixed name inside a folder of our own: the suggested name is the server's to choose.
  download->setDownloadDirectory(folder_.path());
  download->setDownloadFileName("file");
  connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
          [this, download] { OnFinished(download); });
  download->accept();
  if (download->isFinished())
    QTimer::singleShot(0, this, [this, download] { OnFinished(download); });
}

void FileDownload::OnFinished(QWebEngineDownloadRequest* download) {
  // The signal and the queued check may both arrive here; the first sets ok_ or error_, so the
  // second returns.
  if (!download->isFinished() || ok_ || !error_.isEmpty()) return;
  if (download->state() != QWebEngineDownloadRequest::DownloadCompleted) {
    error_ = "the file did not arrive: " + download->interruptReasonString();
  } else {
    QFile file(QDir(folder_.path()).filePath("file"));
    if (file.open(QIODevice::ReadOnly)) {
      bytes_ = file.readAll();
      ok_ = true;
    } else {
      error_ = "cannot read the file that arrived: " + file.errorString();
    }
  }
  emit finished();
}
