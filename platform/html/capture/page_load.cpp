/*
 * Keeps the engine's latest report about a page's load where it can be asked for afterwards.
 * RecordPageLoads hangs a recorder on the page as a child object, each loadingChanged signal
 * overwrites the report held there, and LastPageLoad finds the recorder again by its name. No
 * table of pages is needed, and the record goes when the page does. FailureOf turns a report into
 * words.
 */
#include "platform/html/capture/page_load.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace qbx::capture {
namespace {

// The class below has no Q_OBJECT, so findChild tells the recorder apart by this name alone; no
// other direct child of the page may carry it.
constexpr char kRecorderName[] = "qbx-page-load-recorder";

class PageLoadRecorder final : public QObject {
 public:
  explicit PageLoadRecorder(QWebEnginePage& page) : QObject(&page) {
    setObjectName(kRecorderName);
    connect(&page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { last = PageLoadFrom(info); });
  }
  // Also overwritten when a load starts, so during a new navigation the previous outcome is
  // already gone.
  std::optional<PageLoad> last;
};

PageLoadRecorder* RecorderOf(const QWebEnginePage& page) {
  return page.findChild<PageLoadRecorder*>(kRecorderName, Qt::FindDirectChildrenOnly);
}

}  // namespace

PageLoad PageLoadFrom(const QWebEngineLoadingInfo& info) {
  PageLoad load;
  load.url = info.url();
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: load.result = PageLoad::Result::kStarted; break;
    case QWebEngineLoadingInfo::LoadSucceededStatus: load.result = PageLoad::Result::kLoaded; break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: load.result = PageLoad::Result::kStopped; break;
    case QWebEngineLoadingInfo::LoadFailedStatus: load.result = PageLoad::Result::kFailed; break;
  }
  load.engineErrorPage = info.isErrorPage();
  // The engine reports an HTTP error status as a failed load, also when the server sent a page
  // of its own with it; that page is the document.
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    // A 404 with the server's own page arrives as failed with error code 404 and ends as kLoaded
    // with httpStatus 404; without such a page it stays kFailed.
    load.httpStatus = info.errorCode();
    if (load.result == PageLoad::Result::kFailed && !load.engineErrorPage)
      load.result = PageLoad::Result::kLoaded;
  } else if (info.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain) {
    load.error = info.errorString();
  }
  return load;
}

void RecordPageLoads(QWebEnginePage& page) {
  if (!RecorderOf(page)) new PageLoadRecorder(page);
}

std::optional<PageLoad> LastPageLoad(const QWebEnginePage& page) {
  const PageLoadRecorder* recorder = RecorderOf(page);
  return recorder ? recorder->last : std::nullopt;
}

QString FailureOf(const PageLoad& load) {
  if (load.result == PageLoad::Result::kLoaded && !load.engineErrorPage) return {};
  // Asked before the error text, which PageLoadFrom leaves empty for an HTTP status.
  if (load.engineErrorPage && load.httpStatus != 0)
    return QString("HTTP %1 without a page").arg(load.httpStatus);
  if (!load.error.isEmpty()) return load.error;
  switch (load.result) {
    case PageLoad::Result::kStarted: return "the page is still loading";
    case PageLoad::Result::kStopped: return "the load was stopped";
    default: return "the page did not load";
  }
}

}  // namespace qbx::capture
