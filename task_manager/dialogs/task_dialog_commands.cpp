/*
 * Maps a command number to one of three modal dialogs over the shared task list and reports
 * whether the number was one of them. Adding a task touches the list only after OK, while the
 * batch and list dialogs are handed the list itself.
 */
#include "task_manager/dialogs/task_dialog_commands.h"

#include "task_manager/app/taskdock_messages.h"
#include "task_manager/dialogs/batch_tasks_dialog.h"
#include "task_manager/dialogs/edit_task_dialog.h"
#include "task_manager/dialogs/task_list_dialog.h"
#include "task_manager/task_list/task_list.h"

TaskDialogCommands::TaskDialogCommands(TaskList& tasks, const QWidget* mainWindow)
    : tasks_(tasks), mainWindow_(mainWindow) {}

bool TaskDialogCommands::Run(UINT command) {
  switch (command) {
    case kCommandAddTask: AddTask(); return true;
    case kCommandAddBatchTasks: AddBatchTasks(); return true;
    case kCommandEditTasks: EditTasks(); return true;
    default: return false;
  }
}

void TaskDialogCommands::AddTask() {
  EditTaskDialog dialog(InitialTaskFields(), mainWindow_);
  if (dialog.DoModal() != IDOK) return;
  tasks_.Append(TaskOf(dialog.Fields()));
}

void TaskDialogCommands::AddBatchTasks() {
  BatchTasksDialog dialog(tasks_, mainWindow_);
  dialog.DoModal();
}

void TaskDialogCommands::EditTasks() {
  // Nothing is dispatched while the list is edited; a fetch under way goes on.
  const bool wasRunning = tasks_.IsRunning() != 0;
  if (wasRunning) tasks_.SetRunning(0);
  TaskListDialog dialog(tasks_, mainWindow_);
  dialog.DoModal();
  // Restarts the list only if it was running on entry, so one that was already stopped stays
  // stopped, after Cancel as well as after OK.
  if (wasRunning) tasks_.SetRunning(1);
}
