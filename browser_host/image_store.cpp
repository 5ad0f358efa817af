#include "browser_host/image_store.h"

#include "browser_host/stored_image_name.h"
#include "platform/html/capture/page_capturer.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWebEnginePage>

namespace {

constexpr int kArchiveWaitMs = 30000;

}  // namespace

ImageStore::ImageStore(QWebEnginePage* page) : page_(page) {
  // A new document's images are not the old one's; a completed one may have loaded more.
  connect(page, &QWebEnginePage::loadStarted, this, &ImageStore::Forget);
  connect(page, &QWebEnginePage::loadFinished, this, [this] { filled_ = false; });
  qbx::url_cache::SetUrlCacheLookup([this](const std::string& url) { return Find(url); });
}

ImageStore::~ImageStore() { qbx::url_cache::SetUrlCacheLookup({}); }

void ImageStore::Forget() {
  records_.clear();
  folder_.reset();
  filled_ = false;
}

std::optional<qbx::url_cache::Record> ImageStore::Find(const std::string& url) {
  // A lookup while the archive is written (from the nested wait) finds nothing rather than
  // starting a second one.
  if (filling_) return std::nullopt;
  if (!filled_) Fill();
  const auto it = records_.find(url);
  if (it == records_.end()) return std::nullopt;
  return it->second;
}

void ImageStore::Fill() {
  if (page_.isNull()) return;
  filling_ = true;
  const auto archive = qbx::capture::SavePageArchive(*page_, kArchiveWaitMs);
  filling_ = false;
  filled_ = true;
  if (!archive) return;
  records_.clear();
  folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/qbx-images-XXXXXX");
  if (!folder_->isValid()) return;
  int number = 0;
  for (const qbx::capture::MimePart& part : archive->parts) {
    if (!part.contentType.startsWith("image/") || part.contentLocation.isEmpty()) continue;
    const QUrl address(part.contentLocation);
    // One folder per copy keeps the address's own file name (and the case of its extension).
    const QString folder = folder_->filePath(QString::number(number++));
    if (!QDir().mkpath(folder)) continue;
    const QString path = folder + "/" + StoredImageName(address, part.contentType);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(part.body) != part.body.size()) continue;
    file.close();
    qbx::url_cache::Record record;
    record.localFile = QFile::encodeName(path).toStdString();
    record.fileSize = static_cast<unsigned long long>(part.body.size());
    // What is kept of the response headers: its type line.
    const QString scheme = address.scheme();
    if (scheme == "http" || scheme == "https")
      record.headerInfoSize = static_cast<DWORD>(QByteArray("Content-Type: " + part.contentType + "\r\n").size());
    records_[address.toString(QUrl::FullyEncoded).toStdString()] = record;
    records_[part.contentLocation.toStdString()] = record;
  }
}
