// The task runner: hands the task at the front of the TaskList to the page fetcher through the
// fetch request file, one at a time, and learns how each fetch ended. Taskdock calls Tick once a
// second while the list's running flag is set; the tray refresh reads the countdown and the
// idle flag.
//
// One fetch at a time: a new one starts only when no Fetchling frame is published. A fetch ends
// when Finished turns non-zero (with Fetchling's Result and ErrorText), when its Fetchling is
// gone without writing Finished, or when it is given up after the countdown (Fetchling is then
// ended). A task whose request cannot be written, or for which there is no Fetchling to start,
// stays at the front of the list.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <functional>
#include <string>

class TaskList;

inline constexpr int kDispatchCountdownTicks = 120;
// A Fetchling ends itself at its own time limit a few seconds after the countdown (its limit
// counts from its start); only when it is still there this many ticks later is it ended.
inline constexpr int kEndFetcherGraceTicks = 15;
// A dispatched Fetchling whose frame has not appeared after this many ticks did not start.
inline constexpr int kFetcherStartTicks = 60;

class TaskRunner final {
 public:
  struct Services {
    // True while a Fetchling frame is published; default: the window station is asked.
    std::function<bool()> fetcherRunning;
    // Ends the Fetchling whose frame is published; default: its process group is killed.
    std::function<void()> endFetcher;
    // A dispatched task that failed, and why.
    std::function<void(const TaskRecord& task, const std::string& cause)> taskFailed;
    // The queue cannot move on, and why; "" when it moves again. Called when this changes.
    std::function<void(const std::string& problem)> held;
    // The task has left the list, its request is written, Fetchling is not started yet: the
    // list on disk must follow now, remembering the task and `taskId` as the one on its way.
    std::function<void(const TaskRecord& task, const std::string& taskId)> dispatched;
    // The fetch of `taskId` has ended and its end was taken (reported when it failed).
    std::function<void(const std::string& taskId)> ended;
  };

  // `requestFile`: the fetch request file (FetchRequestFile()); `programFolder` ends with '/'
  // and holds "Fetchling.exe".
  TaskRunner(TaskList& tasks, std::string requestFile, std::string programFolder,
             Services services = {});

  void Tick();
  // Takes over a fetch that an earlier run handed out and did not see end (its Fetchling may
  // still run, or may have ended meanwhile): it is followed like one of this run's own.
  void Adopt(const TaskRecord& task, const std::string& taskId);

  // Ticks left before the running fetch is given up; 0 at creation, may fall below 0.
  int DispatchCountdown() const { return countdown_; }
  // 1 once the last fetch has finished or been given up and no new fetch was started.
  int IdleFlag() const { return idle_; }
  // A fetch was dispatched and has not ended yet.
  bool Fetching() const { return inFlight_; }

 private:
  // False while the fetch in flight goes on.
  bool FetchEnded();
  void EndFetch(bool failed, const std::string& cause);
  void DispatchFront();
  void Hold(const std::string& problem);
  bool FetcherRunning() const;

  TaskList& tasks_;
  std::string requestFile_;
  std::string programFolder_;
  Services services_;
  int countdown_ = 0;
  int idle_ = 0;
  bool inFlight_ = false;
  TaskRecord task_;         // the task in flight
  std::string taskId_;
  bool fetcherSeen_ = false;
  int ticksInFlight_ = 0;
  std::string heldBy_;
};

// A new identifier for one dispatch, unique across runs.
std::string NewTaskId();
