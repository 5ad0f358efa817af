/*
 * Exports one article of an existing book to disk, loads that copy in a web engine page behind a
 * request interceptor, and lets a script judge whether its pictures really decoded. Each step that
 * fails returns at once, so `loaded` turns true only after the script has answered.
 */
#include "tests/browser_host/stored_page_offline.h"

#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_api/book_file.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QWebEngineProfile>

namespace qbx::test_support {

OfflineReading ReadStoredPageOffline(const std::string& book, std::int32_t articleId,
                                     const std::string& htmlPath) {
  OfflineReading reading;
  auto file = ::book::BookFile::Open(book, ::book::OpenMode::kExistingOnly);
  if (!file) return reading;
  const auto article = file->LoadArticle(articleId);
  if (!article || !::book::WriteArticleFiles(*article, htmlPath)) return reading;
  QWebEngineProfile profile;
  capture::test::OfflineGuard guard;
  profile.setUrlRequestInterceptor(&guard);
  // Declared after the profile and the guard, so it is destroyed before the two objects it works
  // with.
  capture::QuietPage reader(&profile);
  if (!capture::test::LoadAndWait(reader, QUrl::fromLocalFile(QString::fromStdString(htmlPath)))) {
    return reading;
  }
  // `naturalWidth` is 0 for a picture that failed. `every` holds for an empty list, hence the
  // length checks: a page without pictures or frames answers false.
  const auto seen = capture::RunScriptAndWait(reader, R"JS(
(function () {
  function shown(doc) {
    return Array.prototype.every.call(doc.images, function (i) { return i.naturalWidth > 0; });
  }
  var frames = Array.prototype.map.call(document.querySelectorAll('iframe'), function (f) {
    try { return f.contentDocument.images.length > 0 && shown(f.contentDocument); } catch (e) { return false; }
  });
  return [document.images.length > 0 && shown(document), frames.length > 0 && frames.every(Boolean),
          /_files\//.test(getComputedStyle(document.body).backgroundImage)];
})()
)JS");
  if (!seen) return reading;
  reading.loaded = true;
  reading.picturesShown = seen->toList();
  reading.blockedRequests = guard.blocked;
  return reading;
}

}  // namespace qbx::test_support
