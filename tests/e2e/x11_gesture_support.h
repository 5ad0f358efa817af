// What the end-to-end tests of the target gesture under X share: waiting with the event loop
// running, xdotool and the pointer moved as a hand moves it, the screen as a picture (kept for a
// person to look at), a window's screen rectangle and the gesture's frame seen on the screen.
#pragma once

#include "platform/input/window_functions.h"
#include "shared_capture/document_access/document_access.h"
#include "tests/shared_capture/document_access/document_title.h"
#include "tests/support/tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <functional>

namespace x11_gesture {

inline bool WaitFor(const std::function<bool()>& done, int limitMs = 60000) {
  QDeadlineTimer deadline(limitMs);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return done();
}

using qbx::test_support::RunTool;
using qbx::test_support::VisibleWindow;

inline void Xdotool(const QStringList& args) { RunTool("xdotool", args); }

// The browser's page area once it shows the page of that title; null when it does not in time.
inline HWND WaitForPageArea(const std::string& title) {
  HWND content = nullptr;
  const bool shown = WaitFor([&] {
    content = FindWindow(kContentWindowClass, nullptr);
    return content && DocumentTitle(content) == title;
  });
  return shown ? content : nullptr;
}

// The pointer to `to` in small steps, as a hand moves it (the button held or not).
inline void GlideTo(QPoint from, QPoint to) {
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    const QPoint at = from + (to - from) * i / kSteps;
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
  }
}

inline QImage Screen() {
  QProcess import;
  import.start("import", {"-window", "root", "png:-"});
  import.waitForFinished(20000);
  return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

inline void KeepScreenshot(const QImage& image, const QString& folder, const QString& name) {
  QDir().mkpath(folder);
  image.save(folder + "/" + name + ".png");
}

// A window's rectangle on the screen, of any program; empty when it is not known.
inline QRect Rect(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return {};
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// The frame's outline is blue on the screen along the inside of the page area's edges.
inline bool FrameOnScreen(const QImage& screen, const QRect& page) {
  const QRgb frameBlue = qRgb(0, 0, 255);
  const QPoint left(page.left() + 2, page.center().y());
  const QPoint top(page.center().x(), page.top() + 2);
  return screen.pixel(left) == frameBlue && screen.pixel(top) == frameBlue;
}

}  // namespace x11_gesture
