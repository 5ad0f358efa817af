// Taskdock as a whole: the start-up of its windows and tray icon, and the exit sequence.
#pragma once

#include "platform/win_types.h"
#include "task_manager/app/tray_menu_model.h"

#include <QPoint>

#include <memory>
#include <string>

class AutomaticTaskFile;
class DropWindow;
class FailedTasks;
class HiddenMainWindow;
class TaskList;
class TaskDialogCommands;
class TaskRunner;
class TrayCommands;

struct TaskdockPaths {
  std::string settingsFile;       // data folder + "QuillboxExpress.ini"
  std::string automaticTaskFile;  // data folder + "QuillboxExpress.qtl"
  std::string fetchRequestFile;   // FetchRequestFile()
  std::string programFolder;      // ends with '/'
  std::string failedTasksLog;     // data folder + "Failed.log"
};

class TaskdockApp final {
 public:
  // `loadText` gives the localized text of a key, "" when there is none.
  TaskdockApp(TaskList& tasks, UINT taskbarCreated, TaskdockPaths paths, TextLookup loadText);
  ~TaskdockApp();

  // Creates the hidden main window and the drop window and initializes the drop window; from
  // its end on, other programs find Taskdock.
  void Start();
  // The Exit command: saves the tile's place, and the tasks when AutoSaveLoadTasks is set,
  // removes the tray icon, then destroys the windows, which ends the message loop.
  void Exit();

  DropWindow* Drop() const { return drop_; }

 private:
  void ShowMenu(QPoint at);
  void DestroyWindows();
  void DestroyWindowsAndQuitOutsideNestedLoops();

  TaskList& tasks_;
  UINT taskbarCreated_;
  TaskdockPaths paths_;
  TextLookup loadText_;
  std::unique_ptr<AutomaticTaskFile> automaticTasks_;
  std::unique_ptr<FailedTasks> failed_;
  std::unique_ptr<TaskRunner> runner_;
  std::unique_ptr<HiddenMainWindow> mainWindow_;
  DropWindow* drop_ = nullptr;  // owned by the hidden main window
  std::unique_ptr<TaskDialogCommands> dialogs_;
  std::unique_ptr<TrayCommands> commands_;
  bool exiting_ = false;
};
