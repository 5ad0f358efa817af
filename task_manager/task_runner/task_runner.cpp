#include "task_manager/task_runner/task_runner.h"

#include "platform/shell/shell.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "task_manager/task_list/task_list.h"

#include <utility>

TaskRunner::TaskRunner(TaskList& tasks, std::string requestFile, std::string programFolder)
    : tasks_(tasks),
      requestFile_(std::move(requestFile)),
      programFolder_(std::move(programFolder)) {}

void TaskRunner::Tick() {
  --countdown_;
  const int finished = ReadFetchFinished(requestFile_);
  if (finished == 0 && countdown_ >= 0) return;  // a fetch is under way

  idle_ = 1;
  if (tasks_.Count() > 0) DispatchFront();
}

void TaskRunner::DispatchFront() {
  TaskRecord task;
  tasks_.GetAt(0, task);
  tasks_.RemoveAt(0);
  WriteFetchRequest(requestFile_, task);
  const std::string fetcher = programFolder_ + "Fetchling.exe";
  ShellExecute(nullptr, "open", fetcher.c_str(), nullptr, nullptr, SW_SHOW);
  countdown_ = kDispatchCountdownTicks;
  idle_ = 0;
}
