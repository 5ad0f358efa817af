#include "task_manager/app/automatic_task_file.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/task_list/task_list.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {
constexpr char kDispatchedTaskIdKey[] = "DispatchedTaskID";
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

void AutomaticTaskFile::Load() {
  if (!Enabled()) return;
  // The request of the task last written as on its way, still unread (Fetchling never started,
  // or the program ended first), and no Fetchling at it: that task left the list but was never
  // fetched.
  const std::string onItsWay = ReadText(taskFile_, "Common", kDispatchedTaskIdKey);
  const FetchRequestState request = ReadFetchRequestState(requestFile_);
  if (!onItsWay.empty() && request.taskId == onItsWay && !request.downloadUrl.empty() &&
      ReadFetchFinished(requestFile_) == 0 && !FindWindow(nullptr, kFetchlingWindowText)) {
    tasks_.Append(ReadFetchRequestTask(requestFile_));
  }
  tasks_.Load(taskFile_);
  loaded_ = true;
  WriteNow();  // with no task on its way: a recovered one is in the list again
}

void AutomaticTaskFile::Changed() {
  if (!loaded_ || pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (pending_) WriteNow();
  });
}

void AutomaticTaskFile::WriteNow(const std::string& dispatchedTaskId) {
  pending_ = false;
  if (!dispatchedTaskId.empty()) dispatchedTaskId_ = dispatchedTaskId;
  if (!loaded_ || !Enabled()) return;
  std::vector<PrivateProfileWrite> writes = tasks_.TaskFileWrites();
  // Every write names the last task on its way, until the next one leaves.
  writes.push_back({"Common", kDispatchedTaskIdKey, dispatchedTaskId_});
  // A file that cannot be written now is written again at the next change; the user is told
  // once, since the tasks then live in memory only.
  errno = 0;
  const bool written = WritePrivateProfileStrings(writes, taskFile_.c_str()) != FALSE;
  const int error = errno;
  const std::string problem =
      written ? std::string()
              : "cannot save the task list to " + taskFile_ + ": " +
                    (error != 0 ? std::strerror(error) : "the file was refused");
  if (problem == problem_) return;
  problem_ = problem;
  if (notSaved_) notSaved_(problem);
}
