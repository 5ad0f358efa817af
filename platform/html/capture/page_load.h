// What the browser engine reported about the last load of a page's top-level document: whether it
// loaded, the HTTP status the server answered with, and whether what the page shows is the
// engine's own error page. A page's loads are recorded from the moment RecordPageLoads is called,
// so a host calls it before it navigates.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace qbx::capture {

struct PageLoad {
  enum class Result {
    kStarted,
    kLoaded,   // the document is there (it may be an HTTP error page the server sent)
    kFailed,   // the engine gave up; it may show its own error page instead
    kStopped,  // the navigation ended without a document (stopped, aborted, turned into a download)
  };
  Result result = Result::kStarted;
  QUrl url;
  int httpStatus = 0;            // the server's status; 0 when there was no HTTP answer
  bool engineErrorPage = false;  // the page shows the engine's error page, not the server's
  QString error;                 // the engine's reason, e.g. "net::ERR_CONNECTION_REFUSED"
};

PageLoad PageLoadFrom(const QWebEngineLoadingInfo& info);

// Starts recording the top-level loads of the page (once; later calls do nothing).
void RecordPageLoads(QWebEnginePage& page);

// The last top-level load recorded for the page; none before RecordPageLoads or any load.
std::optional<PageLoad> LastPageLoad(const QWebEnginePage& page);

// Why a load that ended without a document of the server's is not a page, in words for a log
// ("HTTP 500 without a page", "net::ERR_NAME_NOT_RESOLVED"); empty for a document of the server's.
QString FailureOf(const PageLoad& load);

}  // namespace qbx::capture
