/*
 * Ties a widget to a window station handle and dispatches that handle's messages by number.
 * Construction publishes the window, then registers its widget and, if asked, makes it the main
 * window; Unpublish undoes this in reverse order. If publishing gives no handle, the later steps
 * are skipped.
 */
#include "platform/ui/system_window.h"

#include "platform/ui/window_widget.h"

#include <QString>
#include <QWidget>

SystemWindow::SystemWindow(QWidget& widget, const std::string& text, const std::string& className,
                           Role role)
    : widget_(&widget), role_(role) {
  widget.setWindowTitle(QString::fromStdString(text));
  handle_ = PublishWindow(this, text, className);
  if (!handle_) return;
  SetWindowWidget(handle_, &widget);
  if (role_ == kMainWindow) SetMainWindow(handle_);
}

SystemWindow::~SystemWindow() { Unpublish(); }

bool SystemWindow::SetText(const std::string& text) {
  if (widget_) widget_->setWindowTitle(QString::fromStdString(text));
  // The title changes even without a handle, but the result is then false.
  return handle_ && SetWindowText(handle_, text.c_str());
}

void SystemWindow::Unpublish() {
  if (!handle_) return;
  const HWND handle = handle_;
  // Cleared first, so a second call, such as the destructor's after an explicit Unpublish, returns
  // at once.
  handle_ = nullptr;
  // If another window has become the main one since, it keeps that role.
  if (role_ == kMainWindow && MainWindow() == handle) SetMainWindow(nullptr);
  SetWindowWidget(handle, nullptr);
  UnpublishWindow(handle);
}

void SystemWindow::OnMessage(UINT message, MessageFunction handler) {
  if (message != 0) messages_[message] = std::move(handler);
}

void SystemWindow::OnCommand(UINT command, CommandFunction handler) {
  commands_[command] = std::move(handler);
}

void SystemWindow::OnOtherCommands(CommandFunction handler) { otherCommands_ = std::move(handler); }

LRESULT SystemWindow::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  // An empty function counts as no handler, so WM_COMMAND then falls through to the command
  // tables.
  if (const auto found = messages_.find(message); found != messages_.end() && found->second) {
    return found->second(wParam, lParam);
  }
  if (message != WM_COMMAND) return 0;
  // Only the low word counts: a wParam of 0x18003 is command 0x8003.
  const UINT command = static_cast<UINT>(wParam & 0xFFFF);
  if (const auto found = commands_.find(command); found != commands_.end() && found->second) {
    found->second(command);
  } else if (otherCommands_) {
    otherCommands_(command);
  }
  return 0;
}
