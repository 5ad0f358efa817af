// A widget application for the input tests (the waits of event_loop_support.h run its loop), and
// a published widget window that records its messages.
#pragma once

#include "platform/ui/window_widget.h"
#include "tests/platform/windows/event_loop_support.h"
#include "platform/windows/window_station.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

inline QApplication& InputTestApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// A mouse event as the window system gives it to `widget`: at a point on it, or anywhere on the
// screen while it holds the mouse.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  const QPointF local = widget.mapFromGlobal(QPointF(global));
  QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A widget that is a published window; what it receives is kept in order.
class RecordingWindow final : public QWidget, public MessageHandler {
 public:
  explicit RecordingWindow(const std::string& className, QWidget* parent = nullptr)
      : QWidget(parent) {
    handle_ = PublishWindow(this, className + " window", className);
    SetWindowWidget(handle_, this);
  }
  ~RecordingWindow() override {
    SetWindowWidget(handle_, nullptr);
    UnpublishWindow(handle_);
  }
  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back({message, wParam, lParam});
    return onMessage ? onMessage(message, wParam, lParam) : 0;
  }
  std::size_t CountOf(UINT message) const {
    std::size_t n = 0;
    for (const Message& m : received) n += m.message == message ? 1 : 0;
    return n;
  }

  std::vector<Message> received;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

 private:
  HWND handle_ = nullptr;
};
