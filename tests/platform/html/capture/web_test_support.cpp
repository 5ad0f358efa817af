/*
 * Turns the browser engine's asynchronous answers into plain return values, by running the Qt
 * event loop until a result or a time limit comes.
 */
#include "tests/platform/html/capture/web_test_support.h"

#include "platform/html/capture/script_runner.h"

#include <QDeadlineTimer>

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qbx::capture::test {

bool LoadAndWait(QWebEnginePage& page, const QUrl& url) {
  QEventLoop loop;
  bool ok = false;
  bool done = false;
  // With `loop` as its context the connection ends with this call, so a later load cannot write to
  // the dead locals.
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool success) {
    ok = success;
    done = true;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  page.load(url);
  // A load that ended inside `load` has already called `quit`, which a loop not yet running
  // ignores; entering it then would wait out the 30 s.
  if (!done) loop.exec();
  return done && ok;
}

void ShowInWindow(QWebEngineView& view, QWebEnginePage& page) {
  view.setPage(&page);
  view.resize(800, 600);
  view.show();
}

void OfflineGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QString scheme = info.requestUrl().scheme();
  if (scheme == "file" || scheme == "data") return;
  blocked.append(info.requestUrl().toString());
  info.block(true);
}

bool WaitFor(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    PumpEvents(50);
  }
  // Counts a condition that came true during the last pump.
  return done();
}

}  // namespace qbx::capture::test
