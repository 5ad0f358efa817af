#include "task_manager/app/automatic_task_file.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"
#include "task_manager/task_list/task_list.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "shared_capture/task_file/ini_values.h"

#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {
constexpr char kDispatchedTaskIdKey[] = "DispatchedTaskID";
constexpr char kEndedTaskIdKey[] = "EndedTaskID";
constexpr char kDispatchedSection[] = "Dispatched";
constexpr char kTakenHandOverIdKey[] = "TakenHandOverID";
}

AutomaticTaskFile::AutomaticTaskFile(TaskList& tasks, std::string taskFile,
                                     std::string settingsFile, std::string requestFile,
                                     std::function<void(const std::string&)> notSaved)
    : tasks_(tasks),
      taskFile_(std::move(taskFile)),
      settingsFile_(std::move(settingsFile)),
      requestFile_(std::move(requestFile)),
      notSaved_(std::move(notSaved)) {}

AutomaticTaskFile::~AutomaticTaskFile() {
  if (pending_) WriteNow();
}

bool AutomaticTaskFile::Enabled() const {
  return ReadInt(settingsFile_, "Common", "AutoSaveLoadTasks", 1) != 0;
}

std::optional<UnfinishedFetch> AutomaticTaskFile::Load() {
  started_ = true;
  if (!Enabled()) return std::nullopt;
  const std::string onItsWay = ReadText(taskFile_, "Common", kDispatchedTaskIdKey);
  endedTaskId_ = ReadText(taskFile_, "Common", kEndedTaskIdKey);
  takenHandOverId_ = ReadWholeValue(taskFile_, "Common", kTakenHandOverIdKey);
  const FetchRequestState request = ReadFetchRequestState(requestFile_);
  const bool lastDispatch = !onItsWay.empty() && request.taskId == onItsWay;
  std::optional<UnfinishedFetch> unfinished;
  if (lastDispatch && !request.downloadUrl.empty() && ReadFetchFinished(requestFile_) == 0 &&
      !FindWindow(nullptr, kFetchlingWindowText)) {
    // Still unread, and no Fetchling at it: the task left the list but was never fetched.
    tasks_.Append(ReadFetchRequestTask(requestFile_));
  } else if (lastDispatch && request.downloadUrl.empty() && endedTaskId_ != onItsWay) {
    // A Fetchling took it; how that fetch ends (or ended) the last run never saw.
    unfinished = UnfinishedFetch{ReadTaskSection(taskFile_, kDispatchedSection), onItsWay};
    // Still on its way until its end is taken, should this run end first too.
    dispatchedTaskId_ = unfinished->taskId;
    dispatched_ = unfinished->task;
  }
  tasks_.Load(taskFile_);
  loaded_ = true;
  // A recovered task is in the list again: no task is on its way but an unfinished one.
  WriteNow();
  return unfinished;
}

void AutomaticTaskFile::Dispatched(const TaskRecord& task, const std::string& taskId) {
  dispatchedTaskId_ = taskId;
  dispatched_ = task;
  WriteNow();
}

void AutomaticTaskFile::FetchEnded(const std::string& taskId) {
  endedTaskId_ = taskId;
  WriteNow();
}

void AutomaticTaskFile::Changed() {
  if (!loaded_ || pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (pending_) WriteNow();
  });
}

bool AutomaticTaskFile::KeepHandedOver(const HandedOver& handedOver) {
  // Before start-up's load the list is not yet the one to keep them in; the drop window takes the
  // hand-over again once it has loaded.
  if (!started_) return false;
  if (handedOver.id.empty() || handedOver.id != takenHandOverId_) {
    takenHandOverId_ = handedOver.id;
    tasks_.AppendAll(handedOver.tasks);
  }
  return WriteNow();
}

bool AutomaticTaskFile::WriteNow() {
  pending_ = false;
  if (!Following()) return true;
  std::vector<PrivateProfileWrite> writes = tasks_.TaskFileWrites();
  // Every write names the last task on its way, until the next one leaves, the last fetch whose
  // end was taken and the last hand-over taken.
  writes.push_back({"Common", kDispatchedTaskIdKey, dispatchedTaskId_});
  writes.push_back({"Common", kEndedTaskIdKey, endedTaskId_});
  writes.push_back({"Common", kTakenHandOverIdKey, StorableText(takenHandOverId_)});
  for (PrivateProfileWrite& write : TaskSectionWrites(kDispatchedSection, dispatched_))
    writes.push_back(std::move(write));
  // A file that cannot be written now is written again at the next change; the user is told
  // once, since the tasks then live in memory only.
  errno = 0;
  const bool written = WritePrivateProfileStrings(writes, taskFile_.c_str()) != FALSE;
  const int error = errno;
  const std::string problem =
      written ? std::string()
              : "cannot save the task list to " + taskFile_ + ": " +
                    (error != 0 ? std::strerror(error) : "the file was refused");
  if (problem != problem_) {
    problem_ = problem;
    if (notSaved_) notSaved_(problem);
  }
  return written;
}
