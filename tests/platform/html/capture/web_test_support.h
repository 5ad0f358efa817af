// Helpers for tests that load pages in the browser engine.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <QStringList>

#include <functional>

#include "tests/platform/html/capture/qt_print.h"

class QWebEnginePage;
class QWebEngineView;

namespace qbx::capture::test {

// Loads `url` and waits for the load to end; false when it failed or took longer than 30 s.
bool LoadAndWait(QWebEnginePage& page, const QUrl& url);

// Shows the page in `view`, a window of a usual size (800 x 600), as a reader would see it.
void ShowInWindow(QWebEngineView& view, QWebEnginePage& page);

// Runs the event loop until `done` answers true (checked every 50 ms) or `limitMs` have passed;
// answers `done` once more at the end.
bool WaitFor(const std::function<bool()>& done, int limitMs);

// Refuses every request that is not for a file:// or data: address, and records it.
class OfflineGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  QStringList blocked;
};

}  // namespace qbx::capture::test

