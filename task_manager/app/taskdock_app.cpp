/*
 * Builds the parts of the program, joins them through callbacks and takes them apart again. Start
 * creates the failure reporter, the automatic task file, the runner, the windows and the command
 * handlers in the order in which they need one another. A tray menu choice is posted to the drop
 * window as WM_COMMAND; the trayCommand service leads to `commands_`, which passes what it does
 * not do itself to the dialogs or the options sheet. Exit writes the state at once but leaves
 * destruction to a timer, and DestroyWindows also serves the destructor.
 */
#include "task_manager/app/taskdock_app.h"

#include "shared_capture/page_save/page_save.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/app/automatic_task_file.h"
#include "task_manager/app/drop_window.h"
#include "task_manager/app/failed_tasks.h"
#include "task_manager/app/hidden_main_window.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/app/tray_commands.h"
#include "task_manager/app/tray_menu.h"
#include "task_manager/dialogs/task_dialog_commands.h"
#include "task_manager/options/options_pages.h"
#include "task_manager/options/options_sheet.h"
#include "task_manager/task_list/task_list.h"
#include "task_manager/task_runner/task_runner.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>

TaskdockApp::TaskdockApp(TaskList& tasks, UINT taskbarCreated, TaskdockPaths paths,
                         TextLookup loadText)
    : tasks_(tasks),
      taskbarCreated_(taskbarCreated),
      paths_(std::move(paths)),
      loadText_(std::move(loadText)) {}

// The task list is only referenced, so its listener, which captures `this`, is taken off before
// anything is destroyed. DestroyWindows does nothing here if Exit has already led to it.
TaskdockApp::~TaskdockApp() {
  tasks_.SetChangeListener({});
  DestroyWindows();
}

void TaskdockApp::Start() {
  failed_ = std::make_unique<FailedTasks>(
      paths_.failedTasksLog, [this](const std::string& title, const std::string& text) {
        // `drop_` is null until the window is built further down, and again after DestroyWindows;
        // a failure reported then is only logged.
        if (drop_) drop_->ShowTrayMessage(title, text);
      });
  automaticTasks_ = std::make_unique<AutomaticTaskFile>(
      tasks_, paths_.automaticTaskFile, paths_.settingsFile, paths_.fetchRequestFile,
      [this](const std::string& problem) { failed_->TaskListNotSaved(problem); });
  // The listener uses `automaticTasks_` without a test, so it is set only once that exists.
  tasks_.SetChangeListener([this] { automaticTasks_->Changed(); });
  TaskRunner::Services runnerServices;
  runnerServices.taskFailed = [this](const TaskRecord& task, const std::string& cause) {
    failed_->TaskFailed(task, cause);
  };
  runnerServices.held = [this](const std::string& problem) { failed_->QueueHeld(problem); };
  runnerServices.dispatched = [this](const TaskRecord& task, const std::string& taskId) {
    automaticTasks_->Dispatched(task, taskId);
  };
  runnerServices.ended = [this](const std::string& taskId) { automaticTasks_->FetchEnded(taskId); };
  runner_ = std::make_unique<TaskRunner>(tasks_, paths_.fetchRequestFile, paths_.programFolder,
                                         std::move(runnerServices));
  mainWindow_ = std::make_unique<HiddenMainWindow>();
  DropWindow::Services services;
  services.loadAutomaticTasks = [this] {
    // When Load yields an unfinished task, the runner adopts it under the id that came with it, so
    // `runner_` has to exist before the drop window can ask.
    if (auto unfinished = automaticTasks_->Load()) runner_->Adopt(unfinished->task, unfinished->taskId);
  };
  services.keepHandedOver = [this](const HandedOver& handedOver) {
    const bool kept = automaticTasks_->KeepHandedOver(handedOver);
    // For the tests of the worst moment to die: the tasks are safe, the sender is not yet told.
    if (kept && std::getenv("QBX_TEST_DIE_BEFORE_HAND_OVER_CONFIRMED")) std::raise(SIGKILL);
    return kept;
  };
  services.failedCount = [this] { return failed_->Count(); };
  services.failedLogName = kFailedTasksLogName;
  services.loadText = loadText_;
  services.exit = [this] { Exit(); };
  services.trayCommand = [this](UINT command) {
    // The drop window is created before `commands_` and destroyed after it, hence the test.
    if (commands_) commands_->Run(command);
  };
  services.showTrayMenu = [this](QPoint at) { ShowMenu(at); };
  services.savePageOfWindow = SavePageOfWindow;
  drop_ = new DropWindow(mainWindow_.get(), tasks_, runner_.get(), taskbarCreated_,
                         std::move(services));
  dialogs_ = std::make_unique<TaskDialogCommands>(tasks_, mainWindow_.get());
  TrayCommands::Services commandServices;
  commandServices.other = [this](UINT command) {
    // The dialogs get the first try; true means the command was theirs.
    if (dialogs_ && dialogs_->Run(command)) return;
    if (command == kCommandOptions) {
      RunOptionsSheet(mainWindow_.get(), drop_->Handle(), TaskdockOptionsPages(paths_.settingsFile),
                      loadText_);
    }
  };
  commands_ = std::make_unique<TrayCommands>(tasks_, *drop_, paths_.programFolder,
                                             paths_.settingsFile, std::move(commandServices));
  // Comes last because the services given to the drop window reach into everything built above.
  drop_->Initialize(paths_.settingsFile, paths_.automaticTaskFile);
}

void TaskdockApp::Exit() {
  // A second Exit before the timer fires must not write the settings or queue the destruction
  // again.
  if (!drop_ || exiting_) return;
  exiting_ = true;
  const std::string& settings = paths_.settingsFile;
  WriteInt(settings, "DragAndDropWnd", "Left", drop_->x());
  WriteInt(settings, "DragAndDropWnd", "Top", drop_->y());
  WriteBool(settings, "DragAndDropWnd", "Visible", drop_->isVisible());
  // A missing key counts as 1, so the tasks are written unless the setting is 0.
  if (ReadInt(settings, "Common", "AutoSaveLoadTasks", 1) != 0) automaticTasks_->WriteNow();
  drop_->Tray().Remove();
  // The command is still being handled by the drop window: destroy it once that has returned.
  DestroyWindowsAndQuitOutsideNestedLoops();
}

void TaskdockApp::DestroyWindowsAndQuitOutsideNestedLoops() {
  QTimer::singleShot(0, QCoreApplication::instance(), [this] {
    // Inside a nested event loop (a message box asked from a tray refresh, say) a handler of the
    // windows is still on the stack below: destroying them now would pull them out from under it.
    if (QThread::currentThread()->loopLevel() > 1) {
      // The loop of app.exec() is level 1, a message box inside it level 2. The check repeats
      // every 50 ms until the inner loops are gone, so a box left open for a second costs about
      // twenty tries.
      QTimer::singleShot(50, QCoreApplication::instance(),
                         [this] { DestroyWindowsAndQuitOutsideNestedLoops(); });
      return;
    }
    DestroyWindows();
    QCoreApplication::quit();
  });
}

void TaskdockApp::ShowMenu(QPoint at) {
  if (!drop_) return;
  // The handle is copied so that the menu's callback, which runs after this method has returned,
  // needs no `this`. Posting instead of calling lets the menu's own handler finish before the
  // command runs.
  const HWND target = drop_->Handle();
  ShowTrayMenu(PrepareTrayMenu(loadText_, tasks_.IsRunning() != 0, drop_->isVisible()), at, drop_,
               [target](unsigned command) { PostMessage(target, WM_COMMAND, command, 0); });
}

void TaskdockApp::DestroyWindows() {
  // Null after the first run, which makes a repeated call do nothing.
  if (!mainWindow_) return;
  // Users go before what they use: the commands hold a reference to the drop window, the dialogs
  // were given the main window.
  commands_.reset();
  dialogs_.reset();
  // Deleted ahead of its owner; Qt then takes it off the parent's child list, so `mainWindow_`
  // does not delete it again.
  delete drop_;
  drop_ = nullptr;
  mainWindow_.reset();
}
