// The tray commands that open the task dialogs: "Add a task..." (32775), "Add batch tasks..."
// (32772) and "Edit tasks..." (32790), which pauses the runner while its dialog is open.
#pragma once

#include "platform/win_types.h"

class QWidget;
class TaskList;

class TaskDialogCommands final {
 public:
  // `mainWindow`: the hidden main window the dialogs centre on.
  TaskDialogCommands(TaskList& tasks, const QWidget* mainWindow);

  // Runs one of the three commands; false for any other.
  bool Run(UINT command);

  void AddTask();
  void AddBatchTasks();
  void EditTasks();

 private:
  TaskList& tasks_;
  const QWidget* mainWindow_;
};
