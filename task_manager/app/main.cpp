// Taskdock.exe: the tray program of the task manager.
#include "platform/signals/ending_signals.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/window_station.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/app/failed_tasks.h"
#include "task_manager/app/taskdock_app.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/app/text_lookup.h"
#include "task_manager/task_list/task_list.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // Before any window: the task list (it reads [Common] Running now and writes it back when it
  // is destroyed, however the loop ends) and the registered message of a returning tray host.
  TaskList tasks;
  const UINT taskbarCreated = RegisterWindowMessage(kTaskbarCreatedMessage);

  // Single instance: of two starts at once exactly one goes on; a start that finds the window
  // ends at once and tells the running one nothing.
  auto guard = std::make_unique<SingleInstanceGuard>(kTaskdockWindowText);
  if (FindWindow(nullptr, kTaskdockWindowText) != nullptr) return 0;

  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  app.setApplicationName(QStringLiteral("Taskdock"));

  TaskdockPaths paths;
  paths.settingsFile = SettingsFile();
  paths.automaticTaskFile = DataFolder() + "QuillboxExpress.qtl";
  paths.fetchRequestFile = FetchRequestFile();
  paths.programFolder = ProgramFolder();
  paths.failedTasksLog = DataFolder() + kFailedTasksLogName;

  TaskdockApp taskdock(tasks, taskbarCreated, std::move(paths), BookLibraryTextLookup());
  taskdock.Start();
  guard.reset();  // the window carries its text now

  // SIGTERM, SIGINT and SIGHUP end the loop the normal way, so that what is written at process
  // end (the task list's running flag) is written; only the Exit command saves the tasks.
  EndingSignalBridge endOnSignal([] { QCoreApplication::quit(); });
  app.exec();
  return 0;
}
