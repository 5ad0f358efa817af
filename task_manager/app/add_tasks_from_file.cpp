/*
 * Takes a waiting hand-over with the caller's keep function or, when that is empty, with one that
 * appends to the list.
 */
#include "task_manager/app/add_tasks_from_file.h"

#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/task_list/task_list.h"

TakeResult AddTasksFromHandOffFile(TaskList& tasks, const KeepHandedOverTasks& keep) {
  if (keep) return TakeHandedOverTasks(keep);
  return TakeHandedOverTasks([&tasks](const HandedOver& handedOver) {
    tasks.AppendAll(handedOver.tasks);
    return true;
  });
}
