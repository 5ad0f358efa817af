/*
 * Connects the shared drop target to a task list held by reference, so the list must outlive the
 * hand-over function.
 */
#include "task_manager/app/content_drop_tasks.h"

#include "task_manager/task_list/task_list.h"

TaskHandOver AppendToTaskList(TaskList& tasks) {
  return [&tasks](const TaskRecord& task) { return tasks.Append(task) != -1 ? 1 : 0; };
}

ContentDropTarget* AttachContentDropTarget(QWidget* window, TaskList& tasks) {
  return new ContentDropTarget(window, AppendToTaskList(tasks));
}
