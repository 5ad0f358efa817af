// The task runner: hands the task at the front of the TaskList to the page fetcher through the
// fetch request file, one at a time, and gives a fetch up after 121 ticks without Finished.
// Taskdock calls Tick once a second while the list's running flag is set; the tray refresh reads
// the countdown and the idle flag.
#pragma once

#include <string>

class TaskList;

inline constexpr int kDispatchCountdownTicks = 120;

class TaskRunner final {
 public:
  // `requestFile`: the fetch request file (FetchRequestFile()); `programFolder` ends with '/' and holds
  // "Fetchling.exe".
  TaskRunner(TaskList& tasks, std::string requestFile, std::string programFolder);

  void Tick();

  // Ticks left before the running fetch is given up; 0 at creation, may fall below 0.
  int DispatchCountdown() const { return countdown_; }
  // 1 once the last fetch has finished or been given up and no new fetch was started.
  int IdleFlag() const { return idle_; }

 private:
  void DispatchFront();

  TaskList& tasks_;
  std::string requestFile_;
  std::string programFolder_;
  int countdown_ = 0;
  int idle_ = 0;
};
