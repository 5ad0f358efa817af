// Waits for a web view to finish loading what it was given (at most 30 s).
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

inline bool WaitForLoad(QWebEngineView* view) {
  QEventLoop loop;
  bool ok = false;
  QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool success) {
    ok = success;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return ok;
}
