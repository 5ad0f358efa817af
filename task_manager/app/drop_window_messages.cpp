// The drop window's message handlers, by message number.
#include "task_manager/app/add_tasks_from_file.h"
#include "task_manager/app/drop_window.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/task_list/task_list.h"
#include "task_manager/task_runner/task_runner.h"

#include <QCursor>
#include <QTimer>

LRESULT DropWindow::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == taskbarCreated_ && taskbarCreated_ != 0) return OnTaskbarCreated();
  switch (message) {
    case kMessageTrayCallback:
      return OnTrayCallback(lParam);
    case kMessageTaskListChanged:
      RefreshTray();
      return 0;
    case kMessageAddTasksFromFile:
      // A sender holds the lock for a moment only; the message comes again a little later, and
      // the UI thread never waits for the lock. A hand-over that could not be kept safe waits
      // for the next 2126 (a waiting sender posts one every second).
      if (AddTasksFromHandOffFile(tasks_, services_.keepHandedOver) == TakeResult::kSenderBusy) {
        QTimer::singleShot(kHandOverRetryMs, this,
                           [self = handle_] { PostMessage(self, kMessageAddTasksFromFile, 0, 0); });
      }
      return 0;
    case kMessageReloadQuickSave:
      // Quick-save items and their hot keys are not part of this program yet: there is nothing
      // to unregister, reload or register.
      return 0;
    case WM_TIMER:
      return OnTimer(wParam);
    case WM_COMMAND:
      return OnCommand(static_cast<UINT>(wParam & 0xFFFF));
    default:
      return 0;
  }
}

LRESULT DropWindow::OnTrayCallback(LPARAM event) {
  switch (static_cast<UINT>(event)) {
    case WM_LBUTTONDOWN:
      raise();
      activateWindow();
      break;
    case WM_LBUTTONDBLCLK:
      OnCommand(kCommandOpenMainApplication);
      break;
    case WM_RBUTTONDOWN: {
      raise();
      activateWindow();
      const QPoint at = QCursor::pos();
      if (services_.showTrayMenu) services_.showTrayMenu(at);
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT DropWindow::OnTaskbarCreated() {
  if (tray_) tray_->Add(tray_->IconNumber(), IconForNumber(tray_->IconNumber()), tray_->Tip());
  return 0;
}

LRESULT DropWindow::OnTimer(WPARAM timerId) {
  if (timerId == kRunnerTimerId && tasks_.IsRunning() && runner_) runner_->Tick();
  RefreshTray();
  return 0;
}

LRESULT DropWindow::OnCommand(UINT command) {
  if (command == kCommandExit) {
    if (services_.exit) services_.exit();
    return 0;
  }
  if (services_.trayCommand) services_.trayCommand(command);
  return 0;
}
