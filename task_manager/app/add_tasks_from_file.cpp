#include "task_manager/app/add_tasks_from_file.h"

#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/task_list/task_list.h"

#include <string>

bool AddTasksFromHandOffFile(TaskList& tasks) {
  std::string path;
  if (!TakeHandedOverTaskFile(path)) return false;
  tasks.Load(path);
  return true;
}
