#include "task_manager/app/add_tasks_from_file.h"

#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/task_list/task_list.h"

#include <utility>
#include <vector>

TakeResult AddTasksFromHandOffFile(TaskList& tasks) {
  std::vector<TaskRecord> handedOver;
  const TakeResult result = TakeHandedOverTasks(handedOver);
  if (result == TakeResult::kTaken) tasks.AppendAll(std::move(handedOver));
  return result;
}
