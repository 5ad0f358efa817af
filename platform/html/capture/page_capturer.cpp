#include "platform/html/capture/page_capturer.h"

#include "platform/html/capture/css_references.h"
#include "platform/html/capture/file_page.h"
#include "platform/html/capture/page_activity.h"
#include "platform/html/capture/script_runner.h"
#include "platform/html/capture/style_places.h"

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
// not what a <source> chose), and answers how many images, such backgrounds and font sets are
// still loading.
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
    // Script loaders that never saw an element come into view (a page that is not shown does not
    // report intersections) left its real address in an attribute of one of the usual names.
    function first(el, names) {
      for (var i = 0; i < names.length; i++) {
        var value = el.getAttribute(names[i]);
        if (value) return value;
      }
      return '';
    }
    function waiting(img) {
      var src = img.getAttribute('src') || '';
      return src === '' || src.indexOf('data:') === 0 || (img.complete && img.naturalWidth <= 1);
    }
    var sources = ['data-src', 'data-lazy-src', 'data-original'];
    var sourceSets = ['data-srcset', 'data-lazy-srcset'];
    doc.querySelectorAll('img[data-src], img[data-lazy-src], img[data-original], img[data-srcset], ' +
                         'img[data-lazy-srcset]').forEach(function (img) {
      if (!waiting(img)) return;
      var srcset = first(img, sourceSets), src = first(img, sources);
      if (srcset && !img.getAttribute('srcset')) img.srcset = srcset;
      if (src && src !== img.getAttribute('src')) img.src = src;
    });
    doc.querySelectorAll('picture source[data-srcset], picture source[data-lazy-srcset]').forEach(function (source) {
      if (source.getAttribute('srcset')) return;
      var img = source.parentNode.querySelector('img');
      if (img && !waiting(img)) return;
      source.srcset = first(source, sourceSets);
    });
    // The image is loaded beside the element too, so that the capture can wait for it.
    doc.querySelectorAll('[data-bg], [data-background-image]').forEach(function (el) {
      if (el.style.backgroundImage || getComputedStyle(el).backgroundImage !== 'none') return;
      var value = first(el, ['data-background-image', 'data-bg']).trim();
      var address = /^url\(/i.test(value) ? value.replace(/^url\(\s*["']?|["']?\s*\)$/gi, '') : value;
      if (!address) return;
      el.style.backgroundImage = 'url("' + address.replace(/["\\]/g, '\\$&') + '")';
      var probe = new Image();
      try { probe.src = new URL(address, doc.baseURI).href; } catch (e) { return; }
      (win.__qbxBackgrounds = win.__qbxBackgrounds || []).push(probe);
    });
    (win.__qbxBackgrounds || []).forEach(function (probe) { if (!probe.complete) pending++; });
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
    // Fonts still loading for the text laid out; faces the text does not use are not asked for.
    if (doc.fonts && doc.fonts.status === 'loading') pending++;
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

// The addresses of what the page and its reachable frames loaded (resource timing, and the
// activity watch's record where the page has one), without those answered with an error status.
const char kLoadedResourcesQuery[] = R"JS(
(function () {
  var names = {};
  function visit(win) {
    try {
      win.performance.getEntriesByType('resource').forEach(function (entry) {
        if (!(entry.responseStatus >= 400)) names[entry.name] = true;
      });
    } catch (e) { return; }
    for (var i = 0; i < win.frames.length; i++) visit(win.frames[i]);
  }
  visit(window);
  return Object.keys(names);
})()
)JS";

bool IsWebAddress(const QUrl& address) {
  return address.scheme() == "http" || address.scheme() == "https";
}

QSet<QString> HeldAddresses(const PageArchive& archive) {
  QSet<QString> held{AddressKey(archive.url)};
  for (const ArchivedResource& resource : archive.resources) held.insert(AddressKey(resource.url));
  return held;
}

}  // namespace

QStringList UsedFontAddresses(const PageArchive& archive, const QStringList& loaded) {
  QSet<QString> wasLoaded;
  for (const QString& address : loaded) wasLoaded.insert(AddressKey(address));
  const QSet<QString> held = HeldAddresses(archive);
  static const QRegularExpression kFontFace(R"(@font-face\s*\{[^}]*\})",
                                            QRegularExpression::CaseInsensitiveOption);
  QStringList used;
  for (const ArchivedResource& resource : archive.resources) {
    if (resource.mimeType != "text/css") continue;
    const QString css = QString::fromUtf8(resource.bytes);
    for (auto it = kFontFace.globalMatch(css); it.hasNext();) {
      RewriteCssReferences(it.next().captured(0).toUtf8(), [&](const QByteArray& reference) {
        const QUrl address = QUrl(resource.location).resolved(QUrl(QString::fromUtf8(reference)));
        const QString key = AddressKey(address.toString(QUrl::FullyEncoded));
        if (IsWebAddress(address) && wasLoaded.contains(key) &&
            !held.contains(key) && !used.contains(key))
          used.append(key);
        return std::nullopt;
      });
    }
  }
  return used;
}

namespace {

// The icon the engine found for the page (a link of the page, or the site's default icon) is
// linked from the page's head, so that the stored page names it.
void LinkPageIcon(QWebEnginePage& page) {
  const QUrl icon = page.iconUrl();
  if (!IsWebAddress(icon)) return;
  RunScriptAndWait(page, R"JS(
(function (icon) {
  if (document.querySelector('link[rel~="icon" i]')) return true;
  var link = document.createElement('link');
  link.rel = 'icon';
  link.href = icon;
  (document.head || document.documentElement).appendChild(link);
  return true;
})()JS" + ScriptString(icon.toString(QUrl::FullyEncoded)) + ")");
}

// Marks the place of every style element of the page and of its reachable frames (see
// style_places.h), or removes the marks again.
void MarkStylePlaces(QWebEnginePage& page, bool mark) {
  RunScriptAndWait(page, QString(R"JS(
(function (attribute, mark) {
  (function visit(win) {
    var doc;
    try { doc = win.document; } catch (e) { return; }
    if (!doc) return;
    doc.querySelectorAll('link[' + attribute + ']').forEach(function (el) { el.remove(); });
    if (mark) doc.querySelectorAll('style').forEach(function (style) {
      var place = doc.createElement('link');
      place.setAttribute(attribute, '');
      style.parentNode.insertBefore(place, style);
    });
    for (var i = 0; i < win.frames.length; i++) visit(win.frames[i]);
  })(window);
  return true;
})("%1", %2)
)JS").arg(kStylePlaceAttribute, mark ? "true" : "false"));
}

// Fetches the addresses from inside the page (its cache, cookies and origin apply) and adds what
// arrives to the archive. Answers how many were added.
int FetchIntoArchive(QWebEnginePage& page, const QStringList& addresses, int timeoutMs,
                     PageArchive& archive) {
  if (addresses.isEmpty()) return 0;
  QStringList literals;
  for (const QString& address : addresses) literals << ScriptString(address);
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
  WaitForEngine(state.loop, page, saveWaitMs, [&state] { return state.finished; });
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

  LinkPageIcon(page);
  if (guard.isNull()) {
    SetError(error, "the page went away");
    return std::nullopt;
  }
  MarkStylePlaces(page, true);
  const auto mime = SavePageArchive(page, options.saveWaitMs, error);
  if (!guard.isNull()) MarkStylePlaces(page, false);
  if (!mime) return std::nullopt;
  auto archive = PageArchiveFromMime(*mime);
  if (!archive) {
    SetError(error, "the saved page has no HTML document");
    return std::nullopt;
  }
  PutStyleSheetsInPlace(*archive);
  // The archive leaves web fonts and the page's icon out: they are fetched from inside the page
  // (from its cache), the fonts only where the page loaded them.
  if (!guard.isNull()) {
    const auto loaded = RunScriptAndWait(page, kLoadedResourcesQuery);
    QStringList wanted = UsedFontAddresses(*archive, loaded ? loaded->toStringList() : QStringList());
    const QUrl icon = page.iconUrl();
    const QString iconKey = AddressKey(icon.toString(QUrl::FullyEncoded));
    if (IsWebAddress(icon) && !HeldAddresses(*archive).contains(iconKey)) wanted.append(iconKey);
    if (!guard.isNull()) FetchIntoArchive(page, wanted, options.loadWaitMs, *archive);
  }
  if (!guard.isNull()) {
    archive->title = page.title();
    if (archive->url.isEmpty()) archive->url = page.url().toString();
  }
  return archive;
}

}  // namespace qbx::capture
