#include "task_manager/task_runner/task_runner.h"

#include "platform/shell/shell.h"
#include "platform/windows/window_station.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "task_manager/task_list/task_list.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

bool FetchlingFramePublished() { return FindWindow(nullptr, kFetchlingWindowText) != nullptr; }

// Fetchling is started detached, in a session and process group of its own, which then holds it
// and the browser engine's processes: the whole group ends. A Fetchling started some other way,
// in Taskdock's own group, ends alone.
void EndPublishedFetchling() {
  const HWND frame = FindWindow(nullptr, kFetchlingWindowText);
  DWORD owner = 0;
  if (frame) GetWindowThreadProcessId(frame, &owner);
  const auto pid = static_cast<pid_t>(owner);
  if (pid <= 0 || pid == getpid()) return;
  const pid_t group = ::getpgid(pid);
  if (group > 0 && group != ::getpgrp()) ::kill(-group, SIGKILL);
  ::kill(pid, SIGKILL);
}

}  // namespace

std::string NewTaskId() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
         std::to_string(getpid()) + "-" + std::to_string(++counter);
}

TaskRunner::TaskRunner(TaskList& tasks, std::string requestFile, std::string programFolder,
                       Services services)
    : tasks_(tasks),
      requestFile_(std::move(requestFile)),
      programFolder_(std::move(programFolder)),
      services_(std::move(services)) {
  if (!services_.fetcherRunning) services_.fetcherRunning = FetchlingFramePublished;
  if (!services_.endFetcher) services_.endFetcher = EndPublishedFetchling;
}

bool TaskRunner::FetcherRunning() const { return services_.fetcherRunning(); }

void TaskRunner::Tick() {
  --countdown_;
  if (inFlight_ && !FetchEnded()) return;  // a fetch is under way
  idle_ = 1;
  // A Fetchling still there (one given up by an earlier run, one in its last moment) ends
  // before the next starts: never two fetches at once.
  if (tasks_.Count() > 0 && !FetcherRunning()) DispatchFront();
}

bool TaskRunner::FetchEnded() {
  ++ticksInFlight_;
  if (ReadFetchFinished(requestFile_) != 0) {
    const FetchRequestState state = ReadFetchRequestState(requestFile_);
    EndFetch(state.failed, state.errorText.empty() ? "the page was not saved" : state.errorText);
    return true;
  }
  const bool running = FetcherRunning();
  // A Fetchling that lived less than a tick leaves its mark too: it cleared the request.
  fetcherSeen_ = fetcherSeen_ || running ||
                 (!task_.URL.empty() && ReadFetchRequestState(requestFile_).downloadUrl.empty());
  if (!running && (fetcherSeen_ || ticksInFlight_ > kFetcherStartTicks)) {
    // Fetchling writes Finished just before its frame goes: read once more after seeing it gone.
    if (ReadFetchFinished(requestFile_) != 0) return FetchEnded();
    EndFetch(true, fetcherSeen_ ? "Fetchling ended without finishing (it crashed or was killed)"
                                : "Fetchling did not start");
    return true;
  }
  if (countdown_ >= 0) return false;
  if (running && countdown_ >= -kEndFetcherGraceTicks) return false;
  if (running) services_.endFetcher();
  EndFetch(true, "no answer from Fetchling within " +
                     std::to_string(kDispatchCountdownTicks + 1) + " seconds; it was stopped");
  return true;
}

void TaskRunner::EndFetch(bool failed, const std::string& cause) {
  inFlight_ = false;
  if (failed && services_.taskFailed) services_.taskFailed(task_, cause);
  if (services_.ended) services_.ended(taskId_);
}

void TaskRunner::Adopt(const TaskRecord& task, const std::string& taskId) {
  inFlight_ = true;
  task_ = task;
  taskId_ = taskId;
  fetcherSeen_ = true;  // it took the request
  ticksInFlight_ = 0;
  countdown_ = kDispatchCountdownTicks;
  idle_ = 0;
}

void TaskRunner::Hold(const std::string& problem) {
  if (problem == heldBy_) return;
  heldBy_ = problem;
  if (services_.held) services_.held(problem);
}

void TaskRunner::DispatchFront() {
  TaskRecord task;
  tasks_.GetAt(0, task);
  const std::string fetcher = programFolder_ + "Fetchling.exe";
  if (::access(fetcher.c_str(), X_OK) != 0) {
    Hold("cannot start " + fetcher + ": " + std::strerror(errno));
    return;
  }
  const std::string taskId = NewTaskId();
  errno = 0;
  if (!WriteFetchRequest(requestFile_, task, taskId)) {
    const int error = errno;
    Hold("cannot write the fetch request " + requestFile_ + ": " +
         (error != 0 ? std::strerror(error) : "the file was refused"));
    return;
  }
  Hold("");
  tasks_.RemoveAt(0);
  if (services_.dispatched) services_.dispatched(task, taskId);
  inFlight_ = true;
  task_ = std::move(task);
  taskId_ = taskId;
  fetcherSeen_ = false;
  ticksInFlight_ = 0;
  countdown_ = kDispatchCountdownTicks;
  idle_ = 0;
  const auto started = reinterpret_cast<std::intptr_t>(
      ShellExecute(nullptr, "open", fetcher.c_str(), nullptr, nullptr, SW_SHOW));
  if (started <= 32) EndFetch(true, "Fetchling could not be started (error " + std::to_string(started) + ")");
}
