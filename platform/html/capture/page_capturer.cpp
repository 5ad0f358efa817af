#include "platform/html/capture/page_capturer.h"

#include "platform/html/capture/css_references.h"
#include "platform/html/capture/file_page.h"
#include "platform/html/capture/page_activity.h"
#include "platform/html/capture/script_runner.h"

#include <algorithm>

#include <QDir>
#include <QVariantList>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QVariantMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace qbx::capture {
namespace {

// Walks the page's own frames and those of the same origin, keeps the state of form controls in
// their markup, switches lazy loading off, gives
// script-loaded images still waiting for their turn the address they wait with, makes the
// image a <picture> shows its <img>'s own source (the engine's archive stores an img's src but
// not what a <source> chose), loads the page's fonts, and answers how many images (and font sets)
// are still loading.
const char kLoadLazyScript[] = R"JS(
(function () {
  var pending = 0;
  function visit(win) {
    var doc;
    try { doc = win.document; } catch (e) { return; }
    if (!doc) return;
    doc.querySelectorAll('img[loading], iframe[loading]').forEach(function (el) {
      if (el.loading !== 'eager') el.loading = 'eager';
    });
    // Script loaders that never saw the image come into view (a page that is not shown does not
    // report intersections) left the real address in a data attribute.
    doc.querySelectorAll('img[data-src], img[data-lazy-src], img[data-original]').forEach(function (img) {
      var wanted = img.getAttribute('data-src') || img.getAttribute('data-lazy-src') ||
                   img.getAttribute('data-original');
      var src = img.getAttribute('src') || '';
      if (!wanted || src === wanted) return;
      if (src === '' || src.indexOf('data:') === 0 || (img.complete && img.naturalWidth <= 1))
        img.src = wanted;
    });
    doc.querySelectorAll('picture img').forEach(function (img) {
      if (!img.complete || !img.currentSrc || img.currentSrc === img.src) return;
      var shown = img.currentSrc;
      img.parentNode.querySelectorAll('source').forEach(function (s) { s.removeAttribute('srcset'); });
      img.removeAttribute('srcset');
      img.src = shown;
    });
    // The archive holds the markup, not the state the page's scripts gave its form controls.
    // Passwords and chosen files are not stored.
    doc.querySelectorAll('input, textarea, select').forEach(function (el) {
      var tag = el.tagName.toLowerCase(), type = (el.type || '').toLowerCase();
      if (tag === 'select') {
        Array.prototype.forEach.call(el.options, function (option) {
          if (option.selected !== option.hasAttribute('selected')) option.defaultSelected = option.selected;
        });
      } else if (tag === 'textarea') {
        if (el.defaultValue !== el.value) el.defaultValue = el.value;
      } else if (type === 'checkbox' || type === 'radio') {
        if (el.defaultChecked !== el.checked) el.defaultChecked = el.checked;
      } else if (type !== 'password' && type !== 'file' && el.defaultValue !== el.value) {
        el.defaultValue = el.value;
      }
    });
    Array.prototype.forEach.call(doc.images, function (img) {
      if (!img.complete) pending++;
    });
    // A page that is not shown may never lay out its text, so its fonts would never load. Faces
    // limited to other scripts (subsets by unicode-range) are left to the engine.
    if (doc.fonts) {
      doc.fonts.forEach(function (face) {
        var range = (face.unicodeRange || '').toUpperCase();
        var latin = range === '' || range === 'U+0-10FFFF' || /U\+0{0,4}-0{0,2}FF\b/.test(range);
        if (face.status === 'unloaded' && latin) face.load().catch(function () {});
      });
      if (doc.fonts.status === 'loading') pending++;
    }
    for (var i = 0; i < win.frames.length; i++) visit(win.frames[i]);
  }
  visit(window);
  return pending;
})()
)JS";

constexpr int kPollMs = 100;
constexpr char kCaptureFolderPrefix[] = "qbx-capture-";
constexpr int kScrollPauseMs = 60;
constexpr int kMaxScrollSteps = 60;

// Scrolls through the page once, so that images that scripts load when they come into view
// (lazy loaders watching scrolling or intersections) are asked for, then scrolls back.
void ScrollThroughPage(QWebEnginePage& page) {
  QPointer<QWebEnginePage> guard(&page);
  const auto geometry = RunScriptAndWait(
      page, "[document.documentElement.scrollHeight, window.innerHeight, window.scrollX, window.scrollY]");
  if (!geometry || guard.isNull()) return;
  const QVariantList values = geometry->toList();
  if (values.size() != 4) return;
  const double height = values[0].toDouble();
  const double step = std::max(100.0, values[1].toDouble() * 0.9);
  if (values[1].toDouble() <= 0 || height <= values[1].toDouble()) return;
  for (int i = 1; i <= kMaxScrollSteps && i * step < height + step; ++i) {
    if (!RunScriptAndWait(page, QString("window.scrollTo(0, %1); true").arg(i * step)) || guard.isNull())
      return;
    PumpEvents(kScrollPauseMs);
    if (guard.isNull()) return;
  }
  RunScriptAndWait(page, QString("window.scrollTo(%1, %2); true").arg(values[2].toDouble()).arg(values[3].toDouble()));
}

// The first source of every @font-face rule of the archive's style sheets that the archive does
// not hold (the engine's archive leaves web fonts out).
QStringList MissingFontAddresses(const PageArchive& archive) {
  QSet<QString> held{QUrl(archive.url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded)};
  for (const ArchivedResource& resource : archive.resources)
    held.insert(QUrl(resource.url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded));
  static const QRegularExpression kFontFace(R"(@font-face\s*\{[^}]*\})",
                                            QRegularExpression::CaseInsensitiveOption);
  QStringList missing;
  for (const ArchivedResource& resource : archive.resources) {
    if (resource.mimeType != "text/css") continue;
    const QString css = QString::fromUtf8(resource.bytes);
    for (auto it = kFontFace.globalMatch(css); it.hasNext();) {
      QString first;
      RewriteCssReferences(it.next().captured(0).toUtf8(), [&](const QByteArray& reference) {
        if (first.isEmpty()) first = QString::fromUtf8(reference);
        return std::nullopt;
      });
      if (first.isEmpty()) continue;
      const QUrl address = QUrl(resource.location).resolved(QUrl(first)).adjusted(QUrl::RemoveFragment);
      const QString text = address.toString(QUrl::FullyEncoded);
      if ((address.scheme() == "http" || address.scheme() == "https") && !held.contains(text) &&
          !missing.contains(text))
        missing.append(text);
    }
  }
  return missing;
}

// Fetches the addresses from inside the page (its cache, cookies and origin apply) and adds what
// arrives to the archive. Answers how many were added.
int FetchIntoArchive(QWebEnginePage& page, const QStringList& addresses, int timeoutMs,
                     PageArchive& archive) {
  if (addresses.isEmpty()) return 0;
  QStringList literals;
  for (const QString& address : addresses) literals << "\"" + QString(address).replace('\\', "\\\\").replace('"', "\\\"") + "\"";
  const QString start = R"JS(
(function (list) {
  var box = window.__qbxFetched = {};
  list.forEach(function (u) {
    box[u] = null;
    fetch(u, { credentials: 'same-origin' }).then(function (r) {
      if (!r.ok) throw new Error('status');
      var type = r.headers.get('Content-Type') || '';
      return r.blob().then(function (b) {
        var reader = new FileReader();
        reader.onload = function () { box[u] = [type, String(reader.result).replace(/^[^,]*,/, '')]; };
        reader.onerror = function () { box[u] = false; };
        reader.readAsDataURL(b);
      });
    }).catch(function () { box[u] = false; });
  });
  return true;
})([)JS" + literals.join(',') + "])";
  QPointer<QWebEnginePage> guard(&page);
  if (!RunScriptAndWait(page, start) || guard.isNull()) return 0;
  QElapsedTimer clock;
  clock.start();
  QVariantMap results;
  for (;;) {
    const auto state = RunScriptAndWait(page, "window.__qbxFetched");
    if (!state || guard.isNull()) return 0;
    results = state->toMap();
    bool waiting = false;
    for (const QVariant& value : results) waiting = waiting || value.isNull();
    if (!waiting || clock.elapsed() > timeoutMs) break;
    PumpEvents(kPollMs);
    if (guard.isNull()) return 0;
  }
  int added = 0;
  for (auto it = results.cbegin(); it != results.cend(); ++it) {
    const QVariantList fields = it.value().toList();
    if (fields.size() != 2) continue;
    QByteArray type = fields[0].toString().section(';', 0, 0).trimmed().toLower().toUtf8();
    if (type.isEmpty()) type = "application/octet-stream";
    archive.resources.append({it.key(), it.key(), type, QByteArray::fromBase64(fields[1].toString().toLatin1())});
    ++added;
  }
  return added;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The engine shows an image, a sound or a film that was loaded as the page in a document of its
// own making, which its archive does not hold the file of: the file is fetched from inside the
// page (from its cache) and stored with a page that shows it.
std::optional<PageArchive> CaptureMediaDocument(QWebEnginePage& page, const QString& contentType,
                                                const CaptureOptions& options, QString* error) {
  const QString address = page.url().toString(QUrl::FullyEncoded);
  PageArchive fetched;
  if (FetchIntoArchive(page, {address}, options.loadWaitMs, fetched) != 1) {
    SetError(error, "cannot read the file the page shows: " + address);
    return std::nullopt;
  }
  QByteArray type = fetched.resources.front().mimeType;
  if (type == "application/octet-stream") type = contentType.toUtf8();
  return FilePage(address, type, FileNameFor(QString(), page.url()),
                  std::move(fetched.resources.front().bytes));
}

}  // namespace

bool IsCaptureDownload(const QWebEngineDownloadRequest* download) {
  return download && download->savePageFormat() == QWebEngineDownloadRequest::MimeHtmlSaveFormat &&
         QDir(download->downloadDirectory()).dirName().startsWith(kCaptureFolderPrefix) &&
         download->downloadFileName() == "page.mhtml";
}

bool LoadLazyContent(QWebEnginePage& page, int timeoutMs) {
  QPointer<QWebEnginePage> guard(&page);
  QElapsedTimer clock;
  clock.start();
  // A page that is not shown reports no intersections however it is scrolled; only a shown one
  // with something that waits for scrolling is worth the trip (it is scrolled back where it was).
  if (page.isVisible() && WaitsForScrolling(page)) ScrollThroughPage(page);
  if (guard.isNull()) return false;
  for (;;) {
    const auto pending = RunScriptAndWait(page, kLoadLazyScript, std::max(1000, timeoutMs));
    if (guard.isNull() || !pending) return false;
    if (pending->toInt() == 0) return true;
    if (clock.elapsed() >= timeoutMs) return false;
    PumpEvents(kPollMs);
    if (guard.isNull()) return false;
  }
}

std::optional<MimeArchive> SavePageArchive(QWebEnginePage& page, int saveWaitMs, QString* error) {
  QTemporaryDir folder(QDir::tempPath() + "/" + kCaptureFolderPrefix + "XXXXXX");
  if (!folder.isValid()) {
    SetError(error, "cannot create a temporary folder: " + folder.errorString());
    return std::nullopt;
  }
  const QString archivePath = folder.filePath("page.mhtml");

  struct State {
    bool finished = false;
    bool completed = false;
    QString reason;
    QEventLoop loop;
  } state;
  QWebEngineProfile* profile = page.profile();
  const QMetaObject::Connection connection = QObject::connect(
      profile, &QWebEngineProfile::downloadRequested, &state.loop,
      [&](QWebEngineDownloadRequest* download) {
        if (download->savePageFormat() != QWebEngineDownloadRequest::MimeHtmlSaveFormat ||
            QDir(download->downloadDirectory()).filePath(download->downloadFileName()) !=
                archivePath)
          return;
        auto finish = [&state, download] {
          if (!download->isFinished()) return;
          state.finished = true;
          state.completed = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
          state.reason = download->interruptReasonString();
          state.loop.quit();
        };
        QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, &state.loop,
                         finish);
        download->accept();
        finish();
      });
  page.save(archivePath, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
  if (!state.finished) {
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &state.loop, &QEventLoop::quit);
    QObject::connect(&page, &QObject::destroyed, &state.loop, &QEventLoop::quit);
    timeout.start(saveWaitMs);
    state.loop.exec();
  }
  QObject::disconnect(connection);
  if (!state.finished) {
    SetError(error, "the browser engine did not write the page in time");
    return std::nullopt;
  }
  if (!state.completed) {
    SetError(error, "the browser engine could not write the page: " + state.reason);
    return std::nullopt;
  }

  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, "cannot read the saved page: " + file.errorString());
    return std::nullopt;
  }
  auto mime = ParseMimeArchive(file.readAll());
  if (!mime) SetError(error, "the saved page is not a multipart archive");
  return mime;
}

std::optional<PageArchive> CapturePage(QWebEnginePage& page, QString* error,
                                       const CaptureOptions& options) {
  QPointer<QWebEnginePage> guard(&page);
  // A page that does not answer is left to the steps below, which wait for it in their turn.
  const auto contentType = RunScriptAndWait(page, "document.contentType");
  if (guard.isNull()) {
    SetError(error, "the page went away");
    return std::nullopt;
  }
  const QString type = contentType ? contentType->toString() : QString();
  if (type.startsWith("image/") || type.startsWith("video/") || type.startsWith("audio/"))
    return CaptureMediaDocument(page, type, options, error);

  // Images that are still loading at the time-out are simply missing from the archive.
  LoadLazyContent(page, options.loadWaitMs);
  if (guard.isNull()) {
    SetError(error, "the page went away");
    return std::nullopt;
  }

  const auto mime = SavePageArchive(page, options.saveWaitMs, error);
  if (!mime) return std::nullopt;
  auto archive = PageArchiveFromMime(*mime);
  if (!archive) {
    SetError(error, "the saved page has no HTML document");
    return std::nullopt;
  }
  if (!guard.isNull()) FetchIntoArchive(page, MissingFontAddresses(*archive), options.loadWaitMs, *archive);
  if (!guard.isNull()) {
    archive->title = page.title();
    if (archive->url.isEmpty()) archive->url = page.url().toString();
  }
  return archive;
}

}  // namespace qbx::capture
