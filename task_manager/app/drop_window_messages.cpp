// The drop window's message handlers, each part adding its own to the window's table.
#include "task_manager/app/add_tasks_from_file.h"
#include "task_manager/app/drop_window.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/quick_save/quick_save_hot_keys.h"
#include "task_manager/task_list/task_list.h"
#include "task_manager/task_runner/task_runner.h"

#include <QCursor>
#include <QTimer>

void DropWindow::AddMessageHandlers() {
  // The tray icon: its mouse events, and a tray host that came back.
  window_.OnMessage(kMessageTrayCallback, [this](WPARAM, LPARAM event) {
    OnTrayCallback(event);
    return 0;
  });
  window_.OnMessage(taskbarCreated_, [this](WPARAM, LPARAM) {
    OnTaskbarCreated();
    return 0;
  });
  // The runner's timer and the task list it observes.
  window_.OnMessage(WM_TIMER, [this](WPARAM timerId, LPARAM) {
    OnTimer(timerId);
    return 0;
  });
  window_.OnMessage(kMessageTaskListChanged, [this](WPARAM, LPARAM) {
    RefreshTray();
    return 0;
  });
  // Tasks handed over by other programs. A sender holds the lock for a moment only; the message
  // comes again a little later, and the UI thread never waits for the lock. A hand-over that
  // could not be kept safe waits for the next 2126 (a waiting sender posts one every second).
  window_.OnMessage(kMessageAddTasksFromFile, [this](WPARAM, LPARAM) {
    if (AddTasksFromHandOffFile(tasks_, services_.keepHandedOver) == TakeResult::kSenderBusy) {
      QTimer::singleShot(kHandOverRetryMs, this,
                         [self = Handle()] { PostMessage(self, kMessageAddTasksFromFile, 0, 0); });
    }
    return 0;
  });
  // Quick save: its hot keys (WM_HOTKEY) and the reload of its items (2127).
  quickSave_->AttachTo(window_, kMessageReloadQuickSave);
  // The menu commands.
  window_.OnOtherCommands([this](UINT command) { OnCommand(command); });
}

void DropWindow::OnTrayCallback(LPARAM event) {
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
}

void DropWindow::OnTaskbarCreated() {
  if (tray_) tray_->Add(tray_->IconNumber(), IconForNumber(tray_->IconNumber()), tray_->Tip());
}

void DropWindow::OnTimer(WPARAM timerId) {
  if (timerId == kRunnerTimerId && tasks_.IsRunning() && runner_) runner_->Tick();
  RefreshTray();
}

void DropWindow::OnCommand(UINT command) {
  if (command == kCommandExit) {
    if (services_.exit) services_.exit();
    return;
  }
  if (services_.trayCommand) services_.trayCommand(command);
}
