/*
 * Turns each report into one line of the log and, when a notify function was given, one
 * notification. The three public reports share AppendToLog, but only TaskFailed raises the count;
 * the other two return at once on an empty problem, so an all-clear leaves no trace.
 */
#include "task_manager/app/failed_tasks.h"

#include <cstdio>
#include <ctime>

namespace {

// One line per entry: no line break of a value may start another.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // The tab goes too because it separates the fields. Characters are replaced one by one, so
    // "a\r\nb" keeps its length and gets two spaces in the middle.
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

FailedTasks::FailedTasks(std::string logFile, Notify notify)
    : logFile_(std::move(logFile)), notify_(std::move(notify)) {}

void FailedTasks::AppendToLog(const std::string& address, const std::string& cause) const {
  // "time<TAB>address<TAB>cause", appended in one write so that lines never interleave.
  const std::string line = Now() + "\t" + OneLine(address) + "\t" + OneLine(cause) + "\n";
  // Mode "a" creates the log when it is absent. If it cannot be opened the entry is dropped, and
  // the callers still notify.
  if (std::FILE* file = std::fopen(logFile_.c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

void FailedTasks::TaskFailed(const TaskRecord& task, const std::string& cause) {
  // Raised first, so a notification handler that reads Count() already sees this failure.
  ++count_;
  const std::string address = task.URL.empty() ? "(no address)" : task.URL;
  AppendToLog(address, cause);
  if (notify_) {
    notify_("Quillbox Express: a task failed",
            address + "\n" + cause + "\nFailed tasks are listed in " + logFile_);
  }
}

void FailedTasks::TaskListNotSaved(const std::string& problem) {
  if (problem.empty()) return;
  AppendToLog("(task list)", problem);
  if (notify_) {
    notify_("Quillbox Express: the task list is not saved",
            problem + "\nThe tasks are kept while Taskdock runs and saved at the next change.");
  }
}

void FailedTasks::QueueHeld(const std::string& problem) {
  if (problem.empty()) return;
  AppendToLog("(tasks waiting)", problem);
  if (notify_) {
    notify_("Quillbox Express: tasks are waiting",
            problem + "\nThe tasks stay in the list and are tried again every second.");
  }
}
