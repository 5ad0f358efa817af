// The host's stand-in for the browser cache's records of images: the locally stored copy of an
// image address, and whether it came with response headers (it did when it was loaded over http
// or https). The engine offers no cache lookup, so the first lookup after the page completes has
// the engine write the page as it stands into its single-file archive, and every image of it is
// kept as a file of its own. The copies live until the page starts another load, or until the
// host ends; they are kept in a private temporary folder.
#pragma once

#include "platform/url_cache/url_cache.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QWebEnginePage;

class ImageStore final : public QObject {
 public:
  // Answers the process's cache lookups (GetUrlCacheEntryInfoA) while it lives.
  explicit ImageStore(QWebEnginePage* page);
  ~ImageStore() override;

  std::optional<qbx::url_cache::Record> Find(const std::string& url);

 private:
  void Forget();
  void Fill();

  QPointer<QWebEnginePage> page_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::map<std::string, qbx::url_cache::Record> records_;
  bool filled_ = false;
  bool filling_ = false;
};
