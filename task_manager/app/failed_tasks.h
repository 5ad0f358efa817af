// What the user learns of tasks that failed, without a box to close: each failure, with the
// task's address and its cause, is added to the log of failed tasks in the data folder
// ("Failed.log") and shown as a tray notification; the tray tip counts them. A queue that cannot
// move on (its tasks stay in the list) is told the same way, once until it moves again.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <functional>
#include <string>

inline constexpr char kFailedTasksLogName[] = "Failed.log";

class FailedTasks final {
 public:
  // Shows a notification with a title and a text; empty does nothing.
  using Notify = std::function<void(const std::string& title, const std::string& text)>;

  FailedTasks(std::string logFile, Notify notify);

  void TaskFailed(const TaskRecord& task, const std::string& cause);
  // `problem` is "" once the queue moves again.
  void QueueHeld(const std::string& problem);
  // The automatic task file cannot be written; "" once it can again.
  void TaskListNotSaved(const std::string& problem);

  // Tasks failed since Taskdock started.
  int Count() const { return count_; }
  const std::string& LogFile() const { return logFile_; }

 private:
  void AppendToLog(const std::string& address, const std::string& cause) const;

  std::string logFile_;
  Notify notify_;
  int count_ = 0;
};
