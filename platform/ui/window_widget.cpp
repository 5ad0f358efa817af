/*
 * Holds the process-wide map from window numbers to widgets and the main window's handle, both
 * under one mutex. The map's QPointer entries turn null when their widget is destroyed.
 */
#include "platform/ui/window_widget.h"

#include "platform/input/window_places.h"

#include <map>
#include <mutex>

#include <QPointer>
#include <QWidget>

namespace {

std::mutex tableMutex;
HWND mainWindow = nullptr;  // under tableMutex
std::map<std::uintptr_t, QPointer<QWidget>>& Table() {
  static auto* table = new std::map<std::uintptr_t, QPointer<QWidget>>;
  return *table;
}

}  // namespace

void SetWindowWidget(HWND window, QWidget* widget) {
  {
    // The lock ends before TrackWindowPlace is called, since std::mutex is not recursive and a
    // lookup from inside that call would otherwise deadlock.
    std::lock_guard lock(tableMutex);
    if (widget) {
      Table()[HandleNumber(window)] = widget;
    } else {
      Table().erase(HandleNumber(window));
    }
  }
  // Its place on the screen is published for the window functions of other programs.
  qbx::input::TrackWindowPlace(HandleNumber(window), widget);
}

QWidget* WidgetOfWindow(HWND window) {
  if (!window) return nullptr;
  std::lock_guard lock(tableMutex);
  const auto found = Table().find(HandleNumber(window));
  // A window whose widget has been destroyed answers null, just as an unknown window does.
  return found == Table().end() ? nullptr : found->second.data();
}

void SetMainWindow(HWND window) {
  std::lock_guard lock(tableMutex);
  mainWindow = window;
}

HWND MainWindow() {
  std::lock_guard lock(tableMutex);
  return mainWindow;
}

HWND OwnerOrMainWindow(HWND owner) { return owner ? owner : MainWindow(); }
